#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/events/deferred_event_queue.h"
#include "core/events/event.h"
#include "core/events/event_broadcaster.h"
#include "core/events/event_sink.h"

namespace events {

// An entity's own broadcaster with the sinks its subscribers recorded under their
// owner keys. A delivery keeps this object, and every sink it holds, alive until it
// returns, so a subscriber may unsubscribe, or destroy the entity, from inside its
// own handler: what it releases stops receiving at once and is freed after the
// outermost delivery.
class EventDelivery : public std::enable_shared_from_this<EventDelivery> {
 public:
  using OwnerKey = std::uint64_t;

  // True when a subscriber of the event's id, or of all events, handled it; an
  // invalid event is not delivered.
  bool dispatch(const ::events::Event& event);

  // Records the pair under the owner, even when the sink is subscribed to the id
  // already, and answers whether the broadcaster newly added it.
  bool subscribe(::events::EventId id, std::shared_ptr<::events::EventSink> sink, OwnerKey owner);
  // Unsubscribes and releases what the owner recorded; false, after a warning, when
  // the owner recorded nothing.
  bool unsubscribeAll(OwnerKey owner);
  // Releases every owner's subscriptions; for the entity's destruction.
  void close();

  ::events::EventBroadcaster& broadcaster() { return broadcaster_; }

 private:
  using Subscriptions = std::vector<std::pair<::events::EventId, std::shared_ptr<::events::EventSink>>>;
  class DeliveryScope;

  void release(Subscriptions subscriptions);

  // Destroyed after the sinks below, which leave it on their way out.
  ::events::DeferredEventQueue queue_;
  ::events::EventBroadcaster broadcaster_;
  std::map<OwnerKey, Subscriptions> owners_;
  // Released during a delivery; freed when the outermost one ends.
  std::vector<Subscriptions> retired_;
  std::size_t depth_ = 0;
};

}  // namespace events
