/*
 * Keeps a sink's list of the broadcasters it belongs to, so that its destructor can leave them all
 * and no broadcaster keeps a pointer to it.
 */
#include "sdk/events/event_sink.h"

#include <algorithm>

#include "logger/logger.h"
#include "sdk/events/event_broadcaster.h"

namespace events {

EventSink::~EventSink() {
  std::vector<std::pair<EventBroadcaster*, EventId>> memberships;
  {
    std::lock_guard guard(mutex_);
    // Taken out under the lock and walked without it: unsubscribe calls back into left, which
    // locks this non-recursive mutex and would erase from the list being walked.
    memberships.swap(memberships_);
  }
  for (auto [broadcaster, id] : memberships) {
    if (id == 0)
      broadcaster->unsubscribeFromAll(this);
    else
      broadcaster->unsubscribe(id, this);
  }
}

void EventSink::joined(EventBroadcaster* broadcaster, EventId id) {
  std::lock_guard guard(mutex_);
  memberships_.emplace_back(broadcaster, id);
}

void EventSink::left(EventBroadcaster* broadcaster, EventId id) {
  std::lock_guard guard(mutex_);
  auto it = std::find(memberships_.begin(), memberships_.end(), std::pair{broadcaster, id});
  // The pair is missing when the destructor has already emptied the list; that is no error.
  if (it != memberships_.end()) memberships_.erase(it);
}

EventFunctionSink::EventFunctionSink(std::function<bool(EventId)> function)
    : function_(std::move(function)) {
  // Reported at construction, as calling an empty function in handle would throw
  // std::bad_function_call.
  if (!function_) KYX_FATAL("EventFunctionSink does not support empty std::function instances");
}

EventDynamicPayloadFunctionSink::EventDynamicPayloadFunctionSink(std::function<bool(const Event&)> function)
    : function_(std::move(function)) {
  if (!function_) KYX_FATAL("EventPayloadFunctionSink does not support empty std::function instances");
}

}  // namespace events
