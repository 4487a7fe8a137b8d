/*
 * Gives the host one C function per payload type for sending an event to an entity, all built on
 * one template. Each export passes its name, whether a value is present, a payload type id and a
 * lambda that makes the value; sendValue then runs the checks and the delivery in a fixed order.
 * The lambda is called only after the null check, so it may dereference the host's pointer.
 * Spatial types go through a second helper that fixes the scope name and the payload id.
 */
#include <any>
#include <string>

#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_EventTypedSends.h"
#include "entities/entity_api.h"
#include "entities/events/event_component_lookup.h"
#include "entities/events/host_events.h"
#include "core/events/typed_payloads.h"

namespace {

// Bool and float are sent under their own Dyno ids. The other sends share
// events::kExperimentalPayload, so there the id alone does not tell a string from a vector.
constexpr dyno::SystemTypeId kBoolPayload{dyno::TypeID::Bool, dyno::SystemId::Dyno};
constexpr dyno::SystemTypeId kFloatPayload{dyno::TypeID::Float, dyno::SystemId::Dyno};

// The frame named scope around: the entity, the value check (a null record is refused,
// naming the export), its event component, the event and its delivery.
template <class MakeValue>
kyxAvatar2Result sendValue(const char* scope, const char* exportName, kyxAvatar2EntityId entityId,
                           kyxAvatar2EventId eventId, bool hasValue, dyno::SystemTypeId payloadType,
                           MakeValue&& makeValue) {
  // The first step that fails decides the result, and the later ones do not run. An unknown entity
  // is therefore reported ahead of a null value.
  return entities::api::withEntity(scope, entityId, [&](avatar::Entity& entity) -> kyxAvatar2Result {
    if (!hasValue) return avatarSystem::badParameter(exportName, "value != nullptr");
    const auto component = events::eventComponentOf(entity);
    if (!component) return component.error();
    // The std::any holds exactly the type the lambda returns, so that return type has to agree
    // with payloadType.
    const auto event = events::eventWithValue(eventId, payloadType, std::any(makeValue()));
    if (!event) return event.error();
    // By this point the event has been built, so a NotFound from here says that the component did
    // not report it as handled.
    return events::sendResult((*component)->sendEvent(*event));
  });
}

// The step the vector, quaternion, position, orientation and scale sends share.
template <class MakeValue>
kyxAvatar2Result sendSpatialValue(const char* exportName, kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                  bool hasValue, MakeValue&& makeValue) {
  // The spatial exports run under one common scope name; exportName still identifies the actual
  // export when a null value is refused.
  return sendValue("capiHelper_sendEventCapiToGlmPayload", exportName, entity, eventId, hasValue,
                   events::kExperimentalPayload, std::forward<MakeValue>(makeValue));
}

}  // namespace

// KYXA_TYPED_SEND(SendEventWithBoolPayload) declares
// kyxAvatar2Entity_Experimental_SendEventWithBoolPayload with C linkage. The name strings in the
// bodies are written out separately, so renaming an export means changing both.
#define KYXA_TYPED_SEND(name) extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_##name

KYXA_TYPED_SEND(SendEventWithStringPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const char* value) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_SendEventWithStringPayload";
  // Building a std::string copies the text up to its terminator, so the payload does not point
  // into the host's buffer. An empty string counts as a value and is sent; only null is refused.
  return sendValue(kName, kName, entity, eventId, value != nullptr, events::kExperimentalPayload,
                   [&] { return std::string(value); });
}

KYXA_TYPED_SEND(SendEventWithStringViewPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                                const kyxAvatar2StringView* value) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_SendEventWithStringViewPayload";
  return sendValue(kName, kName, entity, eventId, value != nullptr, events::kExperimentalPayload,
                   [&] { return events::textOf(*value); });
}

KYXA_TYPED_SEND(SendEventWithBoolPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, bool value) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_SendEventWithBoolPayload";
  // A bool passed by value cannot be missing, so hasValue is simply true, and false is as good a
  // payload as true.
  return sendValue(kName, kName, entity, eventId, true, kBoolPayload, [&] { return value; });
}

KYXA_TYPED_SEND(SendEventWithFloatPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, float value) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_SendEventWithFloatPayload";
  // The lambda must return a float to stay in step with kFloatPayload; a double would change the
  // type held in the std::any.
  return sendValue(kName, kName, entity, eventId, true, kFloatPayload, [&] { return value; });
}

KYXA_TYPED_SEND(SendEventWithVec2fPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                           kyxAvatar2Vector2f value) {
  // This is the one spatial send that takes its record by value, so it has no null case.
  return sendSpatialValue("kyxAvatar2Entity_Experimental_SendEventWithVec2fPayload", entity, eventId, true,
                          [&] { return events::vectorOf(value); });
}

KYXA_TYPED_SEND(SendEventWithVec3fPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                           const kyxAvatar2Vector3f* value) {
  // The dereference sits inside the lambda on purpose: written as a plain argument, it would read
  // the pointer before sendValue has checked it.
  return sendSpatialValue("kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload", entity, eventId,
                          value != nullptr, [&] { return events::vectorOf(*value); });
}

KYXA_TYPED_SEND(SendEventWithVec4fPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                           const kyxAvatar2Vector4f* value) {
  return sendSpatialValue("kyxAvatar2Entity_Experimental_SendEventWithVec4fPayload", entity, eventId,
                          value != nullptr, [&] { return events::vectorOf(*value); });
}

KYXA_TYPED_SEND(SendEventWithQuatfPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                           const kyxAvatar2Quatf* value) {
  return sendSpatialValue("kyxAvatar2Entity_Experimental_SendEventWithQuatfPayload", entity, eventId,
                          value != nullptr, [&] { return events::quaternionOf(*value); });
}

KYXA_TYPED_SEND(SendEventWithPositionPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                              const kyxAvatar2Vector3f* value) {
  // The host struct is the same as for the Vec3f and scale sends, and only the converter sets the
  // payload apart. Swapping converters would still compile but send something else.
  return sendSpatialValue("kyxAvatar2Entity_Experimental_SendEventWithPositionPayload", entity, eventId,
                          value != nullptr, [&] { return events::positionOf(*value); });
}

KYXA_TYPED_SEND(SendEventWithOrientationPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                                 const kyxAvatar2Quatf* value) {
  // The same struct goes through quaternionOf in the Quatf send, so the choice of export decides
  // how the receiver gets it.
  return sendSpatialValue("kyxAvatar2Entity_Experimental_SendEventWithOrientationPayload", entity, eventId,
                          value != nullptr, [&] { return events::orientationOf(*value); });
}

KYXA_TYPED_SEND(SendEventWithScalePayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                           const kyxAvatar2Vector3f* value) {
  return sendSpatialValue("kyxAvatar2Entity_Experimental_SendEventWithScalePayload", entity, eventId,
                          value != nullptr, [&] { return events::scaleOf(*value); });
}

KYXA_TYPED_SEND(SendEventWithTransformPayload)(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId,
                                               const kyxAvatar2Transform* value) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_SendEventWithTransformPayload";
  // This calls sendValue directly, so the scope carries the export's own name instead of the
  // common spatial one; the payload id is the same.
  return sendValue(kName, kName, entity, eventId, value != nullptr, events::kExperimentalPayload,
                   [&] { return events::transformOf(*value); });
}
