#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "core/events/event_sink.h"

namespace events {

// A first-in first-out queue of deliveries for handlers that must not receive an event
// from inside another delivery. Any thread may push; deliveries run unlocked, so a
// handler may push into the queue it is drained from.
class DeferredEventQueue {
 public:
  // Delivers at once; false for an invalid event. The queue is not involved.
  bool dispatch(IEventHandler& handler, const Event& event) const;
  // False, dropping the event, when the handler is gone or the event is invalid.
  bool push(std::weak_ptr<IEventHandler> handler, Event event);
  // Delivers until the queue is empty, also what handlers push meanwhile; deliveries to
  // handlers that are gone are dropped.
  void dispatchPending();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::pair<std::weak_ptr<IEventHandler>, Event>> pending_;
};

}  // namespace events
