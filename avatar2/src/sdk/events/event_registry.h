#pragma once

#include <map>
#include <memory>
#include <shared_mutex>
#include <string_view>

#include "dyno/ids.h"
#include "sdk/events/event.h"
#include "string_table/string_table.h"

namespace events {

// Event ids and their payload types, over a string table shared with other registries.
class EventRegistry {
 public:
  explicit EventRegistry(std::shared_ptr<StringTable> names) : names_(std::move(names)) {}

  bool isRegistered(EventId id) const;
  // (0, 0) when the id is not registered.
  dyno::SystemTypeId getPayloadTypeId(EventId id) const;
  // True when newly registered; false when it was, with a message when the type differs.
  bool registerEvent(EventId id, dyno::SystemTypeId payloadType);
  EventId getEventId(std::string_view name) { return names_->getId(name); }
  // The event with its registered payload type and no payload; id 0 when unregistered.
  Event newEvent(EventId id) const;
  // The event carrying value when id is registered with exactly that type; else id 0.
  Event newEvent(EventId id, dyno::SystemTypeId payloadType, std::any value) const;

 private:
  std::string_view nameOf(EventId id) const;

  std::shared_ptr<StringTable> names_;
  mutable std::shared_mutex mutex_;
  std::map<EventId, dyno::SystemTypeId> events_;
};

}  // namespace events
