#pragma once

#include <cstdint>
#include <string>

#include "kyxAvatar2/kyxAvatar2_Types.h"

// The payloads of the specification module's events.
namespace asset::specification::events {

// What the three payloads of a user load's start carry.
struct UserSpecLoadFields {
  kyxAvatar2RequestId requestId = 0;
  std::uint64_t userId = 0;
  std::uint32_t graph = 0;
};
struct UserSpecRequestedPayload : UserSpecLoadFields {};
struct UserSpecRetryingPreviousLoadPayload : UserSpecLoadFields {};
struct UserSpecRequestAlreadyInProgressPayload : UserSpecLoadFields {};

// The URI points into the task, valid while the event is delivered.
struct UserSpecHttpRequestStartedPayload {
  kyxAvatar2RequestId requestId = 0;
  std::uint64_t userId = 0;
  std::uint32_t graph = 0;
  const std::string* uri = nullptr;
  std::int32_t kind = 0;
};
struct UserSpecHttpRequestCompletePayload {
  kyxAvatar2RequestId requestId = 0;
  std::uint64_t userId = 0;
  std::uint32_t graph = 0;
  const std::string* uri = nullptr;
  std::int32_t httpState = 0;
  std::int64_t httpResponseCode = 0;
  std::int32_t kind = 0;
};
// What a task's step reports: its load request (0 for the queries), user, graph and kind.
struct UserSpecTaskFields {
  kyxAvatar2RequestId requestId = 0;
  std::uint64_t userId = 0;
  std::uint32_t graph = 0;
  std::int32_t kind = 0;
};
struct UserSpecEntityInvalidPayload : UserSpecTaskFields {};
struct UserSpecJsonParseStartedPayload : UserSpecTaskFields {};
struct UserSpecJsonParseCompletePayload {
  kyxAvatar2RequestId requestId = 0;
  std::uint64_t userId = 0;
  std::uint32_t graph = 0;
  bool success = false;  // the read did not fail to parse
  std::int32_t kind = 0;
};

}  // namespace asset::specification::events
