#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "sdk/events/event.h"

namespace events {

// A named event held by the code that sends it. Its id is registered in the main
// registry on first use and re-registered after the event system restarted.
class EventDeclaration {
 public:
  EventDeclaration(std::string name, dyno::SystemTypeId payloadType)
      : payloadTypeId_(payloadType), name_(std::move(name)) {}

  // False after "Failed to register '<name>'" when the event system refuses.
  bool ensureRegistered();
  EventId id() const { return eventId_; }
  const std::string& name() const { return name_; }

  // The registry's event for this declaration, carrying payload when given.
  Event newEvent() const;
  Event newEvent(std::any payload) const;
  // Dispatches on the main broadcaster.
  bool send(const Event& event) const;

 private:
  dyno::SystemTypeId payloadTypeId_;
  EventId eventId_ = 0;
  std::uint64_t generation_ = 0;  // of the event system the id belongs to
  std::string name_;
};

}  // namespace events
