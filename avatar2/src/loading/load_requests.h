#pragma once

#include <cstdint>
#include <string>

#include "loading/load_request_types.h"

// The process-wide table of load requests: main thread only, no lock. Every operation
// on an unknown id is a quiet no-op (false for the queries).
namespace loading::load_request {

// Starts an empty table (a running one is torn down first); ids start again at 1.
void initialize();
void shutdown();

// Enters {id, entity, state, None, type, 0}, sends "OnLoadRequestStarted" and answers the id.
kyxAvatar2RequestId startRequest(std::int32_t entityId, LoadRequestState state, LoadRequestType type,
                                 LoadRequestSource source, std::string creationContext);
bool getInfo(kyxAvatar2RequestId id, LoadRequestInfo& info);
bool getState(kyxAvatar2RequestId id, LoadRequestState& state);
// Known and in none of None, Success, Failed, Cancelled.
bool isInProgress(kyxAvatar2RequestId id);

// A finished request keeps its state; the attempt is logged as an internal error.
void setState(kyxAvatar2RequestId id, LoadRequestState state, StateDetail detail);
void fail(kyxAvatar2RequestId id, LoadRequestFailureReason reason, const std::string& message,
          std::int64_t responseCode);
// Fails a running request with reason Unknown; logs for any known request not already failed.
void failUnknown(kyxAvatar2RequestId id);
void cancel(kyxAvatar2RequestId id);

// Drops the finished requests; once per frame.
void removeFinished();

}  // namespace loading::load_request
