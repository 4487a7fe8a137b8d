/*
 * Maps event ids to payload types and builds events that agree with that map. An id must be
 * registered before newEvent accepts it; otherwise a message is logged and an event with id 0
 * comes back, which dispatchEvent refuses. Lookups share the lock, and only registration takes it
 * exclusively.
 */
#include "sdk/events/event_registry.h"

#include <mutex>
#include <string>

#include "dyno/type_text.h"
#include "logger/logger.h"

namespace events {

namespace {
std::uint64_t packed(dyno::SystemTypeId id) {
  // Type in the high 32 bits, system in the low 32: type 3 of system 2 gives 0x0000000300000002,
  // logged as 12884901890.
  return (static_cast<std::uint64_t>(id.typeId) << 32) | static_cast<std::uint64_t>(id.systemId);
}
}  // namespace

// An id is the address of the table's own copy of the name.
std::string_view EventRegistry::nameOf(EventId id) const {
  // Must come first, because the next line dereferences the id as a pointer.
  if (names_->isValidId(id) == 0) return {};
  return *reinterpret_cast<const std::string*>(id);
}

bool EventRegistry::isRegistered(EventId id) const {
  std::shared_lock guard(mutex_);
  return events_.contains(id);
}

dyno::SystemTypeId EventRegistry::getPayloadTypeId(EventId id) const {
  std::shared_lock guard(mutex_);
  auto it = events_.find(id);
  return it == events_.end() ? dyno::SystemTypeId{} : it->second;
}

bool EventRegistry::registerEvent(EventId id, dyno::SystemTypeId payloadType) {
  std::unique_lock guard(mutex_);
  // try_emplace leaves an existing entry alone, so the first registered type wins. Registering
  // Vector3 twice returns true, then false silently; a later Vector4 returns false with the
  // message, and the type stays Vector3.
  auto [it, inserted] = events_.try_emplace(id, payloadType);
  if (inserted || it->second == payloadType) return inserted;
  const std::string_view name = nameOf(id);
  KYX_LOG(logger::Level::Critical,
          "Attempted to reregister eventId (%.*s) with a different payloadId! (was: %s, attempted: %s)",
          static_cast<int>(name.size()), name.data(), dyno::toString(it->second).c_str(),
          dyno::toString(payloadType).c_str());
  return false;
}

Event EventRegistry::newEvent(EventId id) const {
  if (id == 0) {
    KYX_LOG(logger::Level::Critical, "Invoked newEvent with uninitialized eventId");
    return Event(0);
  }
  std::shared_lock guard(mutex_);
  auto it = events_.find(id);
  if (it == events_.end()) {
    const std::string_view name = nameOf(id);
    KYX_LOG(logger::Level::Critical, "Failed to create an event for '%.*s'", static_cast<int>(name.size()),
            name.data());
    return Event(0);
  }
  // The payload type is filled in although the payload is still empty; the other overload compares
  // it before adding the value.
  return Event(id, it->second, {});
}

Event EventRegistry::newEvent(EventId id, dyno::SystemTypeId payloadType, std::any value) const {
  Event event = newEvent(id);
  // The call above has already logged why, for id 0 or an unregistered id.
  if (event.id == 0) return event;
  if (!(event.payloadTypeId == payloadType)) {
    const std::string_view name = nameOf(id);
    KYX_LOG(logger::Level::Critical, "Attempted to create an event for '%.*s' with incorrect payloadId %llu",
            static_cast<int>(name.size()), name.data(), static_cast<unsigned long long>(packed(payloadType)));
    return Event(0);
  }
  event.payload = std::move(value);
  return event;
}

}  // namespace events
