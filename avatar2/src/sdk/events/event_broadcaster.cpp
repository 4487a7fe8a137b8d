/*
 * Keeps two kinds of subscribers, those for one event id and those for every event, and calls them
 * synchronously in dispatch. Each membership is recorded twice, here and in the sink, so that
 * whichever side goes first can detach from the other. The lists change under the mutex, and the
 * sink is told through joined or left afterwards.
 */
#include "sdk/events/event_broadcaster.h"

#include <algorithm>

namespace events {

EventBroadcaster::~EventBroadcaster() { clear(); }

bool EventBroadcaster::dispatch(const Event& event) {
  // Held while handlers run; the mutex is recursive so that a handler can dispatch or subscribe
  // again on the same thread.
  std::lock_guard guard(mutex_);
  // Counted before delivery, so an event nobody handles counts too.
  ++dispatched_[event.id];
  bool handled = handle(event);
  if (auto it = subscribers_.find(event.id); it != subscribers_.end()) {
    const std::vector<EventSink*> sinks = it->second;  // a handler may change the list
    // The call stands left of the || so that a true result from an earlier sink doesn't
    // short-circuit the later ones.
    for (EventSink* sink : sinks) handled = sink->handle(event) || handled;
  }
  // Copied only now, so a sink that subscribed to all events during the loop above still gets this
  // one. A sink in both lists is called twice.
  const std::vector<EventSink*> all(allSubscribers_.begin(), allSubscribers_.end());
  for (EventSink* sink : all) handled = sink->handle(event) || handled;
  return handled;
}

bool EventBroadcaster::subscribe(EventId id, EventSink* sink) {
  {
    std::lock_guard guard(mutex_);
    auto& sinks = subscribers_[id];
    if (std::find(sinks.begin(), sinks.end(), sink) != sinks.end()) return false;
    sinks.push_back(sink);
  }
  // joined locks the sink's own mutex, so it is called once this method's guard is released.
  sink->joined(this, id);
  return true;
}

bool EventBroadcaster::subscribeToAll(EventSink* sink) {
  {
    std::lock_guard guard(mutex_);
    if (!allSubscribers_.insert(sink).second) return false;
  }
  sink->joined(this, 0);
  return true;
}

bool EventBroadcaster::unsubscribe(EventId id, EventSink* sink) {
  {
    std::lock_guard guard(mutex_);
    auto it = subscribers_.find(id);
    if (it == subscribers_.end()) return false;
    auto found = std::find(it->second.begin(), it->second.end(), sink);
    if (found == it->second.end()) return false;
    it->second.erase(found);
    if (it->second.empty()) subscribers_.erase(it);
  }
  sink->left(this, id);
  return true;
}

bool EventBroadcaster::unsubscribeFromAll(EventSink* sink) {
  {
    std::lock_guard guard(mutex_);
    if (allSubscribers_.erase(sink) == 0) return false;
  }
  sink->left(this, 0);
  return true;
}

// Swaps the lists out under the lock and tells the sinks afterwards, since left locks each sink's
// mutex. The dispatch counts are kept.
void EventBroadcaster::clear() {
  std::map<EventId, std::vector<EventSink*>> lists;
  std::set<EventSink*> all;
  {
    std::lock_guard guard(mutex_);
    lists.swap(subscribers_);
    all.swap(allSubscribers_);
  }
  for (auto& [id, sinks] : lists)
    for (EventSink* sink : sinks) sink->left(this, id);
  for (EventSink* sink : all) sink->left(this, 0);
}

std::uint64_t EventBroadcaster::dispatchCount(EventId id) const {
  std::lock_guard guard(mutex_);
  auto it = dispatched_.find(id);
  return it == dispatched_.end() ? 0 : it->second;
}

}  // namespace events
