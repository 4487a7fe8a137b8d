#pragma once

#include <any>
#include <cstdint>

#include "dyno/ids.h"

namespace events {

// The string-table id of an event's name; 0 is no event.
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
};

constexpr dyno::SystemTypeId cppPayloadTypeId(CppPayloadType type) {
  return {static_cast<dyno::TypeID>(type), dyno::SystemId::SdkCpp};
}

// No payload: type 0 of system dyno.
inline constexpr dyno::SystemTypeId kVoidPayload{dyno::TypeID::Void, dyno::SystemId::Dyno};

// One event: its id, its payload's type and the payload itself (or nothing).
struct Event {
  explicit Event(EventId eventId) : id(eventId), payloadTypeId(kVoidPayload) {}
  Event(EventId eventId, dyno::SystemTypeId type, std::any value)
      : id(eventId), payloadTypeId(type), payload(std::move(value)) {}

  EventId id;
  dyno::SystemTypeId payloadTypeId;
  std::any payload;
};

}  // namespace events
