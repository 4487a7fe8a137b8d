/*
 * Counts nested deliveries so that a sink dropped by a running handler outlives that handler.
 * dispatch opens a scope, and release, reached from unsubscribeAll and close, leaves the
 * broadcaster at once but parks the sinks while depth_ is above zero.
 */
#include "core/events/event_delivery.h"

#include "logger/logger.h"
#include "core/events/event_system.h"

namespace events {

class EventDelivery::DeliveryScope {
 public:
  // shared_from_this needs the object to be owned by a shared_ptr already; otherwise it throws
  // std::bad_weak_ptr.
  explicit DeliveryScope(EventDelivery& delivery) : self_(delivery.shared_from_this()) { ++self_->depth_; }
  ~DeliveryScope() {
    // With two nested dispatches depth_ goes 1, 2, 1, 0, and only the last step frees the parked
    // sinks.
    if (--self_->depth_ == 0) self_->retired_.clear();
  }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  std::shared_ptr<EventDelivery> self_;
};

bool EventDelivery::dispatch(const ::events::Event& event) {
  const DeliveryScope scope(*this);
  return ::events::dispatchEvent(queue_, broadcaster_, event);
}

bool EventDelivery::subscribe(::events::EventId id, std::shared_ptr<::events::EventSink> sink, OwnerKey owner) {
  ::events::EventSink* subscriber = sink.get();
  owners_[owner].emplace_back(id, std::move(sink));
  return broadcaster_.subscribe(id, subscriber);
}

bool EventDelivery::unsubscribeAll(OwnerKey owner) {
  const auto found = owners_.find(owner);
  if (found == owners_.end()) {
    KYX_LOG(logger::Level::Warn, "Stopping monitoring events for an owner that isn't monitoring any events.");
    return false;
  }
  Subscriptions subscriptions = std::move(found->second);
  // Erased before release, so owners_ no longer lists the owner if freeing a sink leads back here.
  owners_.erase(found);
  release(std::move(subscriptions));
  return true;
}

void EventDelivery::close() {
  std::map<OwnerKey, Subscriptions> owners;
  owners.swap(owners_);
  for (auto& [owner, subscriptions] : owners) release(std::move(subscriptions));
}

void EventDelivery::release(Subscriptions subscriptions) {
  // Unsubscribes while the vector still owns the sinks; outside a delivery they are freed when it
  // goes out of scope.
  for (const auto& [id, sink] : subscriptions) broadcaster_.unsubscribe(id, sink.get());
  if (depth_ > 0) retired_.push_back(std::move(subscriptions));
}

}  // namespace events
