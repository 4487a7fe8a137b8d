/*
 * Tracks load requests by id from start to a final state and tells listeners of each change by
 * event. startRequest enters a request, setState, fail and cancel move it on, and removeFinished
 * drops those that reached Success, Failed or Cancelled. A final state is not left again: later
 * attempts are only logged. The table exists between initialize and shutdown; outside that span
 * lookups find nothing and startRequest answers the invalid id.
 */
#include "loading/load_requests.h"

#include <cstdio>
#include <memory>
#include <unordered_map>

#include "logger/logger.h"
#include "loading/send_event.h"
#include "platform/no_destructor.h"

namespace loading::load_request {

namespace {

constexpr dyno::SystemTypeId kPayloadType{dyno::TypeID::None, dyno::SystemId::SdkCpp};

struct Table {
  // The event payloads point at these entries. An unordered_map keeps its elements in place when
  // it grows, so the pointers hold until the entry is erased; a container that moves its elements
  // would break them.
  std::unordered_map<kyxAvatar2RequestId, LoadRequestInfo> requests;
  kyxAvatar2RequestId nextId = 1;
  ::events::EventDeclaration started{"OnLoadRequestStarted", kPayloadType};
  ::events::EventDeclaration stateUpdated{"OnLoadRequestStateUpdated", kPayloadType};
};

// Null before initialize and after shutdown, so users must test it before reaching into the table.
std::unique_ptr<Table>& table() {
  static platform::NoDestructor<std::unique_ptr<Table>> instance;
  return *instance;
}

LoadRequestInfo* find(kyxAvatar2RequestId id) {
  if (!table()) return nullptr;
  const auto entry = table()->requests.find(id);
  return entry != table()->requests.end() ? &entry->second : nullptr;
}

// None is not final, yet isInProgress also answers false for it; setState can still move such a
// request on.
bool isTerminal(std::int32_t state) { return state == Success || state == Failed || state == Cancelled; }

// Call this after the entry has been changed, because handlers read the new state through the
// pointer to it. The table must exist.
void announceState(LoadRequestInfo& info, StateDetail detail, std::string message) {
  loading::sendEvent(table()->stateUpdated,
                     events::LoadRequestStateUpdatedPayload{info.id, &info, detail, std::move(message)});
}

}  // namespace

void initialize() {
  table() = std::make_unique<Table>();
}

void shutdown() { table().reset(); }

kyxAvatar2RequestId startRequest(std::int32_t entityId, LoadRequestState state, LoadRequestType type,
                                 LoadRequestSource source, std::string creationContext) {
  if (!table()) return kyxAvatar2RequestId_Invalid;
  const kyxAvatar2RequestId id = table()->nextId++;
  // The entry is filled in before the event goes out, so a handler can already query the id.
  LoadRequestInfo& info = table()->requests[id];
  info = {id, entityId, state, 0, static_cast<std::int32_t>(type), 0};
  loading::sendEvent(table()->started,
                     events::LoadRequestStartedPayload{id, &info, std::move(source), std::move(creationContext)});
  KYX_LOG(logger::Level::Info, "[%d] entity[%d] started in state=%s", id, entityId, stateName(state));
  return id;
}

bool getInfo(kyxAvatar2RequestId id, LoadRequestInfo& info) {
  const LoadRequestInfo* entry = find(id);
  if (entry == nullptr) return false;
  info = *entry;
  return true;
}

bool getState(kyxAvatar2RequestId id, LoadRequestState& state) {
  const LoadRequestInfo* entry = find(id);
  if (entry == nullptr) return false;
  state = static_cast<LoadRequestState>(entry->state);
  return true;
}

bool isInProgress(kyxAvatar2RequestId id) {
  const LoadRequestInfo* entry = find(id);
  return entry != nullptr && entry->state != None && !isTerminal(entry->state);
}

void setState(kyxAvatar2RequestId id, LoadRequestState state, StateDetail detail) {
  LoadRequestInfo* entry = find(id);
  if (entry == nullptr) return;
  if (isTerminal(entry->state)) {
    KYX_LOG(logger::Level::Critical, "[%d] Internal error: %s while in state %s", id, stateName(state),
            stateName(entry->state));
    return;
  }
  entry->state = state;
  announceState(*entry, detail, {});
  if (isTerminal(state))
    KYX_LOG(logger::Level::Info, "[%d] entity[%d] state=%s", id, entry->entityId, stateName(state));
}

void fail(kyxAvatar2RequestId id, LoadRequestFailureReason reason, const std::string& message,
          std::int64_t responseCode) {
  LoadRequestInfo* entry = find(id);
  if (entry == nullptr) return;
  if (isTerminal(entry->state)) {
    KYX_LOG(logger::Level::Critical, "[%d] Internal error: Failed while in state %s", id, stateName(entry->state));
    return;
  }
  // State, reason and code are written together before the event, so a handler does not see a
  // failure without its reason.
  entry->state = Failed;
  entry->failureReason = static_cast<std::int32_t>(reason);
  entry->httpResponseCode = responseCode;
  announceState(*entry, ResponseCode{responseCode}, message);
  KYX_LOG(logger::Level::Info, "[%d] entity[%d] state=Failed, reason: %s, response %lli", id, entry->entityId,
          reasonName(reason), static_cast<long long>(responseCode));
}

void failUnknown(kyxAvatar2RequestId id) {
  const LoadRequestInfo* entry = find(id);
  // A request in ParseAsset is logged and then failed as Unknown. One in Success or Cancelled is
  // logged but keeps its state, and one already Failed returns here without a log line.
  if (id == kyxAvatar2RequestId_Invalid || entry == nullptr || entry->state == Failed) return;
  // Taken before fail changes the state, so the message names the state the request was stuck in.
  const char* state = stateName(entry->state);
  KYX_LOG(logger::Level::Critical, "[%d] Internal error: Unknown failure. Last known state was %s", id, state);
  if (!isInProgress(id)) return;
  char message[128];
  std::snprintf(message, sizeof message, "[%d] Internal error: Unknown failure. Last known state was %s", id, state);
  fail(id, LoadRequestFailureReason::Unknown, message, 0);
}

// Cancelling a finished request logs an internal error, so check isInProgress first where it may
// have ended.
void cancel(kyxAvatar2RequestId id) { setState(id, Cancelled, std::monostate{}); }

void removeFinished() {
  if (!table()) return;
  // From here on the dropped ids are unknown, and entry pointers a listener kept from their events
  // are no longer valid.
  std::erase_if(table()->requests, [](const auto& entry) { return isTerminal(entry.second.state); });
}

}  // namespace loading::load_request
