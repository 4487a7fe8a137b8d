#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/dyno/ids.h"

namespace events {

// The string-table id of an event's name; 0 is no event and is never registered.
using EventId = std::uint64_t;

// Type numbers of the payloads compiled into the library (system sdk_cpp).
enum class CppPayloadType : std::uint16_t {
  Vector2 = 1,
  Vector3 = 2,
  Vector4 = 3,
  Quaternion = 4,
  Transform = 5,
  Matrix4 = 6,
  ModuleInfo = 7,
  LogMessage = 8,
  RequestInfo = 9,
  LayerInfo = 10,
  StateTransitionInfo = 11,
};

constexpr dyno::SystemTypeId cppPayloadTypeId(CppPayloadType type) {
  return {static_cast<dyno::TypeID>(type), dyno::SystemId::SdkCpp};
}

// No payload: type 0 of system dyno.
inline constexpr dyno::SystemTypeId kVoidPayload{dyno::TypeID::Void, dyno::SystemId::Dyno};
// The invalid payload id: type 0 of system 0.
inline constexpr dyno::SystemTypeId kInvalidPayload{};
// The payload of every value without a dyno type number: type 0xFFFF of system sdk_cpp.
inline constexpr dyno::SystemTypeId kExperimentalPayload{dyno::TypeID::None, dyno::SystemId::SdkCpp};

// A payload id as event messages print it: type number * 2^32 + system id.
constexpr unsigned long long payloadNumber(dyno::SystemTypeId id) {
  return (static_cast<unsigned long long>(id.typeId) << 32) | static_cast<unsigned long long>(id.systemId);
}

// One event: its id, its payload's type and the payload itself (or nothing). A
// moved-from event is the empty event {0, invalid id, nothing}.
struct Event {
  Event() = default;
  explicit Event(EventId eventId) : id(eventId), payloadTypeId(eventId != 0 ? kVoidPayload : kInvalidPayload) {}
  Event(EventId eventId, dyno::SystemTypeId type, std::any value)
      : id(eventId), payloadTypeId(type), payload(std::move(value)) {}
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;
  Event(Event&& other) noexcept
      : id(std::exchange(other.id, 0)),
        payloadTypeId(std::exchange(other.payloadTypeId, kInvalidPayload)),
        payload(std::move(other.payload)) {
    other.payload.reset();
  }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      id = std::exchange(other.id, 0);
      payloadTypeId = std::exchange(other.payloadTypeId, kInvalidPayload);
      payload = std::move(other.payload);
      other.payload.reset();
    }
    return *this;
  }

  bool isValid() const { return id != 0; }

  EventId id = 0;
  dyno::SystemTypeId payloadTypeId = kInvalidPayload;
  std::any payload;
};

// Hashes event ids with Thomas Wang's 64-bit integer mix.
struct EventIdHash {
  std::size_t operator()(EventId key) const {
    key = ~key + (key << 21);
    key ^= key >> 24;
    key *= 265;
    key ^= key >> 14;
    key *= 21;
    key ^= key >> 28;
    key += key << 31;
    return static_cast<std::size_t>(key);
  }
};

// The event's name for messages, read from the running event system's string table;
// the number itself when that table did not issue the id.
std::string eventName(EventId id);

}  // namespace events
