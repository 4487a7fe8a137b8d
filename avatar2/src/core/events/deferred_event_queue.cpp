/*
 * Stores deliveries under a mutex and runs them later in order of arrival.
 */
#include "core/events/deferred_event_queue.h"

namespace events {

bool DeferredEventQueue::dispatch(IEventHandler& handler, const Event& event) const {
  return event.isValid() && handler.handle(event);
}

bool DeferredEventQueue::push(std::weak_ptr<IEventHandler> handler, Event event) {
  if (!event.isValid() || handler.expired()) return false;
  std::lock_guard guard(mutex_);
  pending_.emplace_back(std::move(handler), std::move(event));
  return true;
}

void DeferredEventQueue::dispatchPending() {
  for (;;) {
    std::pair<std::weak_ptr<IEventHandler>, Event> delivery;
    {
      // The lock ends with this block, before the handler runs; std::mutex is not recursive, so a
      // handler pushing under it would deadlock.
      std::lock_guard guard(mutex_);
      if (pending_.empty()) return;
      delivery = std::move(pending_.front());
      pending_.pop_front();
    }
    // The handler may have gone since the push; locking the weak pointer keeps it alive through
    // the call.
    if (const std::shared_ptr<IEventHandler> handler = delivery.first.lock()) (void)handler->handle(delivery.second);
  }
}

bool DeferredEventQueue::empty() const {
  std::lock_guard guard(mutex_);
  return pending_.empty();
}

}  // namespace events
