#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/events/event.h"
#include "core/events/event_payload_sink.h"

namespace events {

class EventSubscription;

// A named event held by the code that sends it. Its id is registered in the main
// registry on first use and registered again after the event system restarted.
class EventDeclaration {
 public:
  EventDeclaration(std::string name, dyno::SystemTypeId payloadType)
      : payloadTypeId_(payloadType), name_(std::move(name)) {}

  // False after "Failed to register '<name>'" when the event system refuses; a
  // failure is not cached.
  bool ensureRegistered();
  // The cached id, without registering (0 until registered).
  EventId id() const { return eventId_; }
  // Registers when needed, then the cached id (0 after a failure).
  EventId eventId();
  const std::string& name() const { return name_; }
  dyno::SystemTypeId payloadTypeId() const { return payloadTypeId_; }

  // The registry's event for the cached id, without registering first.
  Event newEvent() const;
  // The same carrying payload, which must be of the declared payload type.
  Event newEvent(std::any payload) const;
  // Delivers on the main broadcaster.
  bool send(const Event& event) const;
  bool sendEmpty();
  // Sends the payload (moved in when given as an rvalue); receivers tell it by its
  // type, the payload id is invalid.
  template <typename P>
  bool sendWithPayload(P&& payload) {
    Event event = registeredEvent();
    if (!event.isValid()) return false;
    event.payloadTypeId = kInvalidPayload;
    event.payload = std::forward<P>(payload);
    return send(event);
  }
  // A subscription that calls function with each event's payload; the caller subscribes it.
  template <typename P, typename F>
  EventSubscription subscribeFunction(F&& function) const;

 private:
  Event registeredEvent();

  dyno::SystemTypeId payloadTypeId_;
  EventId eventId_ = 0;
  std::uint64_t generation_ = 0;  // of the event system the id belongs to
  std::string name_;
};

// A declaration paired with a sink it holds alive.
class EventSubscription {
 public:
  EventSubscription(EventDeclaration declaration, std::shared_ptr<EventSink> sink)
      : declaration_(std::move(declaration)), sink_(std::move(sink)) {}

  // Both register the declaration first and do nothing when that fails.
  void subscribe();
  void unsubscribe();
  const std::shared_ptr<EventSink>& sink() const { return sink_; }

 private:
  EventDeclaration declaration_;
  std::shared_ptr<EventSink> sink_;
};

struct EventSubscriptionFactory {
  static EventSubscription bind(const EventDeclaration& declaration, std::shared_ptr<EventSink> sink) {
    return EventSubscription(declaration, std::move(sink));
  }
};

template <typename P, typename F>
EventSubscription EventDeclaration::subscribeFunction(F&& function) const {
  return EventSubscriptionFactory::bind(*this, makePayloadFunctionSink<P>(std::forward<F>(function)));
}

}  // namespace events
