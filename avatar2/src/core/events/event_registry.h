#pragma once

#include <any>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/dyno/ids.h"
#include "core/events/event.h"
#include "core/names/string_table.h"

namespace events {

// Event ids and their payload types, over a string table shared with other registries.
// The only way to create events: it refuses unregistered ids and wrong payload types.
class EventRegistry {
 public:
  explicit EventRegistry(std::shared_ptr<StringTable> names);

  // Interns the name; 0 for the empty name. Interning does not register.
  EventId getEventId(std::string_view name) { return names_->getId(name); }
  // The id of a name interned before, else 0; never adds.
  EventId findEventId(std::string_view name) const { return names_->findId(name); }
  bool isRegistered(EventId id) const;
  bool isRegisteredWithPayload(EventId id, dyno::SystemTypeId payloadType) const;
  // The invalid id when the event is not registered.
  dyno::SystemTypeId getPayloadTypeId(EventId id) const;
  // True when newly registered; false when it was, with a message when the type differs.
  bool registerEvent(EventId id, dyno::SystemTypeId payloadType);
  bool registerEventDefaultPayload(EventId id) { return registerEvent(id, kVoidPayload); }
  // The event with the no-payload id and no payload; the empty event when unregistered.
  Event newEvent(EventId id) const;
  // The event carrying value when id is registered with exactly that type; else empty.
  Event newEvent(EventId id, dyno::SystemTypeId payloadType, std::any value) const;
  template <typename P>
  Event newEvent(EventId id, dyno::SystemTypeId payloadType, P value) const {
    return newEvent(id, payloadType, std::any(std::move(value)));
  }

  // The name behind an id this registry's table issued; empty otherwise.
  std::string_view nameOf(EventId id) const;

 private:
  std::shared_ptr<StringTable> names_;
  mutable std::shared_mutex mutex_;
  std::unordered_map<EventId, dyno::SystemTypeId, EventIdHash> events_;
};

}  // namespace events
