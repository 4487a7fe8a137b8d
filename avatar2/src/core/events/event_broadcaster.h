#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "core/events/event_sink.h"

namespace events {

// Delivers each event synchronously on the sending thread, under a re-entrant mutex, to
// the subscribers of that event (in the order they subscribed) and then to those of all
// events. A handler may send again, subscribe, unsubscribe or destroy a subscribed sink:
// removals during a delivery only blank the sink's slot, so it is not called any more,
// and the lists are compacted once the outermost delivery ends.
class EventBroadcaster : public EventSink {
 public:
  EventBroadcaster();
  ~EventBroadcaster() override;

  bool handle(const Event& event) override;
  virtual bool subscribe(EventId id, EventSink* sink);
  virtual bool subscribeToAll(EventSink* sink);
  virtual bool unsubscribe(EventId id, EventSink* sink);
  virtual bool unsubscribeFromAll(EventSink* sink);
  // Throws std::out_of_range for an event without subscribers.
  virtual void unsubscribeEvent(EventId id);
  // Releases every per-event subscription; subscribers to all events stay.
  virtual void unsubscribeEverything();

  // Removals that do not tell the sink; for a sink's destructor.
  bool removeSubscriber(EventId id, EventSink* sink);
  bool removeAllEventsSubscriber(EventSink* sink);

  bool hasSubscribers(EventId id) const;

 private:
  using Sinks = std::vector<EventSink*>;
  class DeliveryScope;

  static bool deliver(Sinks& sinks, const Event& event);
  // Blanks the sink's slot while delivering, else erases it; false when not listed.
  bool take(Sinks& sinks, EventSink* sink);
  bool takeSubscriber(EventId id, EventSink* sink);
  void compact();

  mutable std::recursive_mutex mutex_;
  Sinks allSubscribers_;
  std::unordered_map<EventId, Sinks, EventIdHash> subscribers_;
  std::size_t deliveryDepth_ = 0;
  bool blanked_ = false;
};

}  // namespace events
