/*
 * Routes events to raw sink pointers kept in one list per event id and one list for all events.
 * The lists change under the mutex, and sinks are told about it after that lock scope closes,
 * though a call made from inside a handler still runs under the delivery's own lock. A depth
 * counter tells removals whether a loop may be walking the lists, and a flag records that blank
 * slots await compaction.
 */
#include "core/events/event_broadcaster.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace events {

// Marks a delivery in progress; the outermost one compacts on the way out, also when a
// handler throws.
class EventBroadcaster::DeliveryScope {
 public:
  explicit DeliveryScope(EventBroadcaster& owner) : owner_(owner) { ++owner_.deliveryDepth_; }
  ~DeliveryScope() {
    if (--owner_.deliveryDepth_ == 0 && owner_.blanked_) owner_.compact();
  }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  EventBroadcaster& owner_;
};

EventBroadcaster::EventBroadcaster() : subscribers_(8) { subscribers_.max_load_factor(1.0f); }

EventBroadcaster::~EventBroadcaster() {
  // A virtual call in a destructor runs this class's version, not an override from a derived
  // class.
  unsubscribeEverything();
  Sinks all;
  {
    std::lock_guard guard(mutex_);
    // Emptying the list first means a sink that tries to unsubscribe from within its notice finds
    // nothing left to remove.
    all.swap(allSubscribers_);
  }
  for (EventSink* sink : all)
    if (sink != nullptr) sink->onUnsubscribedFromAll(this);
}

// Sinks subscribed during this delivery are not called by it; references into the map
// stay valid while it grows, and entries are erased only outside deliveries.
bool EventBroadcaster::deliver(Sinks& sinks, const Event& event) {
  bool handled = false;
  // An index stays usable when a handler subscribes to this same list and the vector reallocates,
  // where an iterator would dangle.
  for (std::size_t i = 0, count = sinks.size(); i < count; ++i)
    if (EventSink* sink = sinks[i]; sink != nullptr) handled = sink->handle(event) || handled;
  return handled;
}

bool EventBroadcaster::handle(const Event& event) {
  std::lock_guard guard(mutex_);
  // Declared after the guard and so destroyed before it, which keeps compaction under the lock.
  DeliveryScope scope(*this);
  bool handled = false;
  if (auto it = subscribers_.find(event.id); it != subscribers_.end()) handled = deliver(it->second, event);
  // The call stands left of the "or" so that it runs even when a subscriber of the event has
  // already handled it.
  return deliver(allSubscribers_, event) || handled;
}

bool EventBroadcaster::subscribe(EventId id, EventSink* sink) {
  {
    std::lock_guard guard(mutex_);
    Sinks& sinks = subscribers_[id];
    // A blanked slot does not match, so a sink that leaves and returns during a delivery gets a
    // new slot at the end.
    if (std::find(sinks.begin(), sinks.end(), sink) != sinks.end()) return false;
    sinks.push_back(sink);
  }
  sink->onSubscribed(this, id);
  return true;
}

bool EventBroadcaster::subscribeToAll(EventSink* sink) {
  {
    std::lock_guard guard(mutex_);
    if (std::find(allSubscribers_.begin(), allSubscribers_.end(), sink) != allSubscribers_.end()) return false;
    allSubscribers_.push_back(sink);
  }
  sink->onSubscribedToAll(this);
  return true;
}

bool EventBroadcaster::take(Sinks& sinks, EventSink* sink) {
  auto found = std::find(sinks.begin(), sinks.end(), sink);
  if (found == sinks.end()) return false;
  if (deliveryDepth_ > 0) {
    *found = nullptr;
    blanked_ = true;
  } else {
    sinks.erase(found);
  }
  return true;
}

bool EventBroadcaster::takeSubscriber(EventId id, EventSink* sink) {
  auto it = subscribers_.find(id);
  if (it == subscribers_.end() || !take(it->second, sink)) return false;
  // Blanking keeps the list's size, so a list becomes empty here only through an erase outside
  // deliveries, and no running loop loses its list.
  if (it->second.empty()) subscribers_.erase(it);
  return true;
}

bool EventBroadcaster::removeSubscriber(EventId id, EventSink* sink) {
  std::lock_guard guard(mutex_);
  return takeSubscriber(id, sink);
}

bool EventBroadcaster::removeAllEventsSubscriber(EventSink* sink) {
  std::lock_guard guard(mutex_);
  return take(allSubscribers_, sink);
}

bool EventBroadcaster::unsubscribe(EventId id, EventSink* sink) {
  if (!removeSubscriber(id, sink)) return false;
  sink->onUnsubscribed(this, id);
  return true;
}

bool EventBroadcaster::unsubscribeFromAll(EventSink* sink) {
  if (!removeAllEventsSubscriber(sink)) return false;
  sink->onUnsubscribedFromAll(this);
  return true;
}

void EventBroadcaster::unsubscribeEvent(EventId id) {
  Sinks removed;
  {
    std::lock_guard guard(mutex_);
    Sinks& sinks = subscribers_.at(id);
    if (deliveryDepth_ > 0) {
      // Copied instead of swapped, because a running loop still indexes up to the old size; the
      // slots are blanked in place.
      removed = sinks;
      std::fill(sinks.begin(), sinks.end(), nullptr);
      blanked_ = true;
    } else {
      removed.swap(sinks);
      subscribers_.erase(id);
    }
  }
  for (EventSink* sink : removed)
    if (sink != nullptr) sink->onUnsubscribed(this, id);
}

void EventBroadcaster::unsubscribeEverything() {
  std::vector<std::pair<EventId, Sinks>> removed;
  {
    std::lock_guard guard(mutex_);
    for (auto& [id, sinks] : subscribers_) {
      removed.emplace_back(id, sinks);
      std::fill(sinks.begin(), sinks.end(), nullptr);
    }
    blanked_ = true;
    // Inside a delivery the blanked lists stay in the map until the outermost one ends.
    if (deliveryDepth_ == 0) compact();
  }
  for (const auto& [id, sinks] : removed)
    for (EventSink* sink : sinks)
      if (sink != nullptr) sink->onUnsubscribed(this, id);
}

bool EventBroadcaster::hasSubscribers(EventId id) const {
  std::lock_guard guard(mutex_);
  auto it = subscribers_.find(id);
  // A list blanked during a delivery still exists, so finding it is not enough; one live slot is
  // needed.
  return it != subscribers_.end() &&
         std::any_of(it->second.begin(), it->second.end(), [](EventSink* sink) { return sink != nullptr; });
}

void EventBroadcaster::compact() {
  blanked_ = false;
  std::erase(allSubscribers_, nullptr);
  for (auto it = subscribers_.begin(); it != subscribers_.end();) {
    std::erase(it->second, nullptr);
    // Erasing invalidates the iterator, so the loop continues from the one erase returns.
    it = it->second.empty() ? subscribers_.erase(it) : std::next(it);
  }
}

}  // namespace events
