/*
 * Keeps a sink's own record of the broadcasters it joined, by event id and for all events.
 * Broadcasters update the record through the notification methods, and the destructor uses it to
 * withdraw the sink from those that remain. The record holds raw pointers, so a broadcaster must
 * not vanish while a sink still lists it.
 */
#include "core/events/event_sink.h"

#include <utility>
#include <vector>

#include "logger/logger.h"
#include "core/events/event_broadcaster.h"

namespace events {

EventSink::~EventSink() {
  std::unordered_map<EventBroadcaster*, std::unordered_set<EventId, EventIdHash>> joined;
  std::unordered_set<EventBroadcaster*> joinedAll;
  {
    std::lock_guard guard(mutex_);
    // Swapped into locals so that the broadcasters are called without mutex_ held; one that called
    // back into this sink would not block on it.
    joined.swap(joinedEvents_);
    joinedAll.swap(joinedAll_);
  }
  for (const auto& [broadcaster, ids] : joined)
    for (EventId id : ids) broadcaster->removeSubscriber(id, this);
  for (EventBroadcaster* broadcaster : joinedAll) broadcaster->removeAllEventsSubscriber(this);
}

void EventSink::onSubscribed(EventBroadcaster* broadcaster, EventId id) {
  std::lock_guard guard(mutex_);
  joinedEvents_[broadcaster].insert(id);
}

void EventSink::onUnsubscribed(EventBroadcaster* broadcaster, EventId id) {
  std::unique_lock guard(mutex_);
  auto it = joinedEvents_.find(broadcaster);
  // Erasing the last id leaves an empty set under the broadcaster, and the destructor then makes
  // no call for it.
  if (it == joinedEvents_.end() || it->second.erase(id) == 0) {
    guard.unlock();
    KYX_FATAL("Attempted to unsubscribed from from broadcaster which was not subscribed to (evtId:`%s`)",
              eventName(id).c_str());
  }
}

void EventSink::onSubscribedToAll(EventBroadcaster* broadcaster) {
  std::lock_guard guard(mutex_);
  joinedAll_.insert(broadcaster);
}

void EventSink::onUnsubscribedFromAll(EventBroadcaster* broadcaster) {
  std::unique_lock guard(mutex_);
  if (joinedAll_.erase(broadcaster) == 0) {
    guard.unlock();
    KYX_FATAL("Attempted to unsubscribe from generic broadcaster which was not subscribed to");
  }
}

EventFunctionSink::EventFunctionSink(std::function<bool(const Event&)> function) : function_(std::move(function)) {
  // Refused here because handle calls function_ untested, and an empty std::function would throw
  // in the middle of a delivery.
  if (!function_) KYX_FATAL("EventFunctionSink does not support empty std::function instances");
}

EventDynamicPayloadFunctionSink::EventDynamicPayloadFunctionSink(std::function<bool(const Event&)> function)
    : function_(std::move(function)) {
  if (!function_) KYX_FATAL("EventPayloadFunctionSink does not support empty std::function instances");
}

}  // namespace events
