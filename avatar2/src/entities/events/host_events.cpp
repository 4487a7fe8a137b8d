/*
 * Turns an event id, with or without a payload, into an event ready to send, or into a result code
 * that says why not. Before a registry is asked about an id, the id is normalized and refused if
 * that gives 0. Two registries take part: mainRegistry knows the payload type an event must end up
 * with, definedRegistry the type the host defined it with. Raw host bytes take the longest path:
 * type, size and alignment are checked before the bytes are read, and up to two conversions may
 * follow. Delivery is left to the caller.
 */
#include "entities/events/host_events.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/dyno/blob.h"
#include "core/dyno/type_table.h"
#include "core/dyno/value.h"
#include "logger/logger.h"
#include "entities/entity_api.h"
#include "core/events/payload_ids.h"
#include "core/events/running_event_system.h"
#include "core/events/host_event_ids.h"
#include "core/events/required_payload.h"

namespace events {
namespace {

// Names are string_views, which need not end in a null character, so the log calls print them with
// %.*s, whose precision argument must be an int.
constexpr int length(std::string_view text) { return static_cast<int>(text.size()); }
constexpr int number(dyno::TypeID type) { return static_cast<int>(type); }
constexpr int number(dyno::SystemId system) { return static_cast<int>(system); }

std::unexpected<kyxAvatar2Result> unissuedId() {
  KYX_ENTITY_LOG(logger::Level::Error, "Failed to create an event with the provided id.");
  return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_BadParameter);
}

// Type numbers count only within their system, so an id of another system gives null even if its
// number matches a Dyno type.
const dyno::Type* dynoTypeOf(dyno::SystemTypeId id) {
  return id.systemId == dyno::SystemId::Dyno ? dyno::tryGetType(id.typeId) : nullptr;
}

// The host's value read as the host's type, then converted to the type the host
// defined the event with, then to the type the runtime's code registered it with.
std::expected<events::ConvertedPayload, kyxAvatar2Result> convertThroughDefinedType(
    const dyno::Type& hostType, dyno::SystemTypeId defined, dyno::SystemTypeId declared, const std::byte* bytes) {
  // Both types are resolved before any value is built; a missing one ends the call with
  // TypeMismatch, and only the log text tells which it was.
  const dyno::Type* definedType = dynoTypeOf(defined);
  if (definedType == nullptr) {
    KYX_ENTITY_LOG(logger::Level::Error, "Attempting to send runtime payload event without dynamic type for appPayloadId(%d, %d)",
            number(defined.systemId), number(defined.typeId));
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_TypeMismatch);
  }
  const dyno::Type* declaredType = dynoTypeOf(declared);
  if (declaredType == nullptr) {
    KYX_ENTITY_LOG(logger::Level::Error, "Attempting to send app payload event without dynamic type for sdkPayloadId(%d, %d)",
            number(declared.systemId), number(declared.typeId));
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_TypeMismatch);
  }
  // The conversion writes into storage that must already hold a value of the target type, so a
  // default one is made first.
  const dyno::Blob asDefined = dyno::Value::makeDefault(*definedType);
  hostType.convertValue({const_cast<std::byte*>(bytes), hostType.size(), hostType.number()}, asDefined.view(),
                        definedType->number());
  // The second step reads what the first one wrote. With host type A, defined type B and declared
  // type C, the value goes A to B to C, never straight from A to C.
  const dyno::Blob asDeclared = dyno::Value::makeDefault(*declaredType);
  dyno::Value{asDefined.view(), definedType->number()}.convertTo({asDeclared.view(), declaredType->number()});
  return events::ConvertedPayload{declaredType->toAny(asDeclared.data()), {declaredType->number(), dyno::SystemId::Dyno}};
}

}  // namespace

HostEvent eventWithoutPayload(events::EventId eventId) {
  const events::EventId id = events::normalizeEventId(eventId);
  if (id == 0) return unissuedId();
  events::EventRegistry& registry = mainRegistry();
  if (!registry.isRegistered(id)) {
    const std::string_view name = registry.nameOf(id);
    KYX_ENTITY_LOG(logger::Level::Error,
            "Failed to create an event object with the provided ids, eventName (%.*s) - any payload).", length(name),
            name.data());
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_Unsupported);
  }
  events::Event event = registry.newEvent(id);
  // A registered event can still fail to be created without a payload. That gives BadParameter, so
  // it stays distinct from the Unsupported of an unregistered one.
  if (!event.isValid()) {
    KYX_ENTITY_LOG(logger::Level::Error, "Failed to create an event object with the provided id.");
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_BadParameter);
  }
  return event;
}

HostEvent eventFromHostBytes(const kyxAvatar2EventDefinition& definition, const kyxAvatar2EventPayloadView& payload) {
  if (definition.eventId == kyxAvatar2EventId_Invalid || !isPrimitivePayload(definition.payloadId))
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_InvalidData);
  const dyno::Type* hostType = dyno::tryGetType(toSystemTypeId(definition.payloadId).typeId);
  if (hostType == nullptr) {
    KYX_ENTITY_LOG(logger::Level::Error, "invalid `payloadId.typeId` (%d)", static_cast<int>(definition.payloadId.typeId));
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_InvalidData);
  }
  // The size must match exactly. For a 4-byte type, 8 bytes give BufferLargerThanExpected and 2
  // bytes give BufferTooSmall.
  if (payload.size != hostType->size()) {
    KYX_ENTITY_LOG(logger::Level::Error, "Payload size mismatch for type (%s), was (%d) but expected (%d)", hostType->name(),
            static_cast<int>(payload.size), static_cast<int>(hostType->size()));
    return std::unexpected<kyxAvatar2Result>(payload.size > hostType->size() ? kyxAvatar2Result_BufferLargerThanExpected
                                                           : kyxAvatar2Result_BufferTooSmall);
  }
  // The bytes are read in place as the host type, so the address must be a multiple of its
  // alignment: with alignment 4, an address ending in 0x2 leaves remainder 2 and is refused.
  if (reinterpret_cast<std::uintptr_t>(payload.data) % hostType->alignment() != 0) {
    KYX_ENTITY_LOG(logger::Level::Error, "Payload alignment mismatch for type (%s), expected (%d)", hostType->name(),
            static_cast<int>(hostType->alignment()));
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_BufferMisaligned);
  }
  const events::EventId id = events::normalizeEventId(definition.eventId);
  if (id == 0) return unissuedId();
  events::EventRegistry& declaredEvents = mainRegistry();
  const std::string_view name = declaredEvents.nameOf(id);
  const dyno::SystemTypeId defined = definedRegistry().getPayloadTypeId(id);
  const dyno::SystemTypeId declared = declaredEvents.getPayloadTypeId(id);
  const bool matchesDefined = hostType->number() == defined.typeId && defined.systemId == dyno::SystemId::Dyno;
  const bool definedAsDeclared = defined == declared;
  const auto* bytes = static_cast<const std::byte*>(payload.data);

  std::optional<events::ConvertedPayload> converted;
  // If all three types agree, the bytes are wrapped as they are. If just one of the two
  // comparisons holds, one conversion to the declared type is enough. If neither holds, the value
  // passes through the defined type, even when the host type happens to equal the declared one.
  if (matchesDefined && definedAsDeclared) {
    converted = events::ConvertedPayload{hostType->toAny(bytes), {hostType->number(), dyno::SystemId::Dyno}};
  } else if (matchesDefined || definedAsDeclared) {
    converted = events::convertToRequiredPayload(*hostType, declared, bytes);
  } else {
    auto throughDefined = convertThroughDefinedType(*hostType, defined, declared, bytes);
    if (!throughDefined) return std::unexpected(throughDefined.error());
    converted = std::move(*throughDefined);
  }
  // Only the convertToRequiredPayload branch can leave this empty: the first branch always
  // assigns, and the third has already returned its error.
  if (!converted) {
    KYX_ENTITY_LOG(logger::Level::Error,
            "Failed to create runtime payload with the provided ids, eventName (%.*s) and capiPayloadType(%s).",
            length(name), name.data(), hostType->name());
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_Unknown);
  }
  // The event must carry exactly the type in the main registry. The unconverted branch meets this
  // by its own condition, so the check matters after a conversion.
  if (!(converted->payloadTypeId == declared)) {
    KYX_ENTITY_LOG(logger::Level::Error,
            "Could not convert provided payload (%d, %d) to required type (%d, %d) for eventName (%.*s).",
            number(dyno::SystemId::Dyno), number(hostType->number()), number(declared.systemId),
            number(declared.typeId), length(name), name.data());
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_Unsupported);
  }
  events::Event event = declaredEvents.newEvent(id, declared, std::move(converted->holder));
  if (!event.payload.has_value()) {
    KYX_ENTITY_LOG(logger::Level::Error, "Lost payload for, eventName (%.*s) and payloadType(%d:%d).", length(name),
            name.data(), number(declared.systemId), number(declared.typeId));
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_Unsupported);
  }
  return event;
}

HostEvent eventWithValue(events::EventId eventId, dyno::SystemTypeId payloadType, std::any value) {
  const events::EventId id = events::normalizeEventId(eventId);
  if (id == 0) return unissuedId();
  events::EventRegistry& defined = definedRegistry();
  events::EventRegistry& declared = mainRegistry();
  // For an id in both registries the host's definition wins. The registry picked here both creates
  // the event and supplies the name for the log.
  events::EventRegistry* registry = defined.isRegistered(id)    ? &defined
                                    : declared.isRegistered(id) ? &declared
                                                                : nullptr;
  if (registry == nullptr) {
    KYX_ENTITY_LOG(logger::Level::Error, "Event not registered.");
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_BadParameter);
  }
  events::Event event = registry->newEvent(id, payloadType, std::move(value));
  if (!event.isValid()) {
    const std::string_view name = registry->nameOf(id);
    // The logged payloadId packs both numbers, the system above the low 8 bits: type 5 of system 1
    // prints as 5 | 256 = 261.
    KYX_ENTITY_LOG(logger::Level::Error, "Failed to create an event object with eventName (%.*s) and payloadId (%d).",
            length(name), name.data(), number(payloadType.typeId) | (number(payloadType.systemId) << 8));
    return std::unexpected<kyxAvatar2Result>(kyxAvatar2Result_BadParameter);
  }
  return event;
}

}  // namespace events
