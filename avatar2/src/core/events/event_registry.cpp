/*
 * Maps event ids to payload types and builds events only for what the map allows. Lookups hold
 * mutex_ shared and registerEvent holds it exclusively, while names are read and messages logged
 * outside it. No method here changes or removes an entry once it is added, so a positive answer
 * from isRegistered stays true for the registry's life.
 */
#include "core/events/event_registry.h"

#include <mutex>
#include <string>

#include "core/dyno/type_text.h"
#include "logger/logger.h"

namespace events {

EventRegistry::EventRegistry(std::shared_ptr<StringTable> names) : names_(std::move(names)), events_(8) {
  events_.max_load_factor(1.0f);
}

// An id is the address of the table's own copy of the name.
std::string_view EventRegistry::nameOf(EventId id) const {
  // The table must confirm the id before the cast below; any other number would be read as the
  // address of a string.
  if (id == 0 || names_->isValidId(id) == 0) return {};
  return *reinterpret_cast<const std::string*>(id);
}

bool EventRegistry::isRegistered(EventId id) const {
  std::shared_lock guard(mutex_);
  return events_.contains(id);
}

bool EventRegistry::isRegisteredWithPayload(EventId id, dyno::SystemTypeId payloadType) const {
  std::shared_lock guard(mutex_);
  auto it = events_.find(id);
  return it != events_.end() && it->second == payloadType;
}

dyno::SystemTypeId EventRegistry::getPayloadTypeId(EventId id) const {
  std::shared_lock guard(mutex_);
  auto it = events_.find(id);
  return it == events_.end() ? kInvalidPayload : it->second;
}

bool EventRegistry::registerEvent(EventId id, dyno::SystemTypeId payloadType) {
  if (id == 0) return false;
  // Copied out under the lock so the comparison and the message can run after it is released.
  dyno::SystemTypeId registered;
  {
    std::unique_lock guard(mutex_);
    // try_emplace leaves an existing entry alone, so the first type wins: after A, an attempt with
    // B returns false and A stays.
    auto [it, inserted] = events_.try_emplace(id, payloadType);
    if (inserted) return true;
    registered = it->second;
  }
  if (!(registered == payloadType)) {
    const std::string_view name = nameOf(id);
    KYX_LOG(logger::Level::Critical,
            "Attempted to reregister eventId (%.*s) with a different payloadId! (was: %s, attempted: %s)",
            static_cast<int>(name.size()), name.data(), dyno::toString(registered).c_str(),
            dyno::toString(payloadType).c_str());
  }
  return false;
}

Event EventRegistry::newEvent(EventId id) const {
  if (id == 0) {
    KYX_LOG(logger::Level::Critical, "Invoked newEvent with uninitialized eventId");
    return Event();
  }
  if (!isRegistered(id)) {
    const std::string_view name = nameOf(id);
    KYX_LOG(logger::Level::Critical, "Failed to create an event for '%.*s'", static_cast<int>(name.size()),
            name.data());
    return Event();
  }
  // Only registration is checked, so an id registered with a payload type also gives an event
  // without one here.
  return Event(id);
}

Event EventRegistry::newEvent(EventId id, dyno::SystemTypeId payloadType, std::any value) const {
  if (id == 0) {
    KYX_LOG(logger::Level::Critical, "Invoked newEvent with uninitialized eventId");
    return Event();
  }
  // Compares the stated type with the registered one; the C++ type held in value is not examined,
  // so the caller must keep the two in step.
  if (isRegisteredWithPayload(id, payloadType)) return Event(id, payloadType, std::move(value));
  const std::string_view name = nameOf(id);
  // This second lookup only picks the message; the empty event is returned either way.
  if (isRegistered(id))
    KYX_LOG(logger::Level::Critical, "Attempted to create an event for '%.*s' with incorrect payloadId %llu",
            static_cast<int>(name.size()), name.data(), payloadNumber(payloadType));
  else
    KYX_LOG(logger::Level::Critical, "Failed to create an event for '%.*s'", static_cast<int>(name.size()),
            name.data());
  return Event();
}

}  // namespace events
