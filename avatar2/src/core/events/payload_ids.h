#pragma once

#include "core/dyno/ids.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"

// Payload ids as the host hands them over and as the runtime holds them.
namespace events {

// Keeps the low 16 bits of the type number and the low 8 bits of the system.
constexpr dyno::SystemTypeId toSystemTypeId(const kyxAvatar2EventPayloadId& id) {
  return {static_cast<dyno::TypeID>(id.typeId & 0xFFFFu), static_cast<dyno::SystemId>(id.systemId & 0xFFu)};
}

constexpr kyxAvatar2EventPayloadId toPayloadId(dyno::SystemTypeId id) {
  return {static_cast<std::uint32_t>(id.typeId), static_cast<std::uint32_t>(id.systemId)};
}

// A primitive kind: type number 2 (bool) to 13 (double) of system dyno.
constexpr bool isPrimitiveKind(std::uint32_t kind) { return kind >= 2 && kind <= 13; }
constexpr bool isPrimitivePayload(const kyxAvatar2EventPayloadId& id) {
  return id.systemId == static_cast<std::uint32_t>(dyno::SystemId::Dyno) && isPrimitiveKind(id.typeId);
}

}  // namespace events
