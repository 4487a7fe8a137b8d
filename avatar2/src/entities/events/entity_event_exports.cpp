#include <cstdint>
#include <memory>
#include <string_view>

#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "logger/logger.h"
#include "entities/entity_api.h"
#include "entities/events/event_component_lookup.h"
#include "entities/events/host_events.h"
#include "core/events/host_payload_view.h"
#include "core/events/host_event_ids.h"

namespace {

using entities::api::withEntity;

entities::events::EventComponent::OwnerKey ownerKey(const void* owner) {
  return reinterpret_cast<std::uintptr_t>(owner);
}

// The checks both subscriptions make, then the subscription of the sink made for the
// normalised id.
template <class MakeSink>
kyxAvatar2Result subscribeOnEntity(avatar::Entity& entity, kyxAvatar2EventId eventId, void* userContext,
                                   MakeSink&& makeSink) {
  const auto component = events::eventComponentOf(entity);
  if (!component) return component.error();
  const events::EventId id = events::normalizeEventId(eventId);
  if (id == 0) {
    KYX_ENTITY_LOG(logger::Level::Error, "Failed to create an event with the provided id.");
    return kyxAvatar2Result_BadParameter;
  }
  if (!(*component)->subscribe(id, makeSink(), ownerKey(userContext))) {
    const std::string_view name = events::issuedEventName(id);
    KYX_ENTITY_LOG(logger::Level::Error, "Failed to subscribe to event %.*s", static_cast<int>(name.size()), name.data());
    return kyxAvatar2Result_BadParameter;
  }
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result sendToEntity(avatar::Entity& entity, const events::HostEvent& event) {
  if (!event) return event.error();
  const auto component = events::eventComponentOf(entity);
  if (!component) return component.error();
  return events::sendResult((*component)->sendEvent(*event));
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SubscribeToEvent(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, kyxAvatar2EntityEventCallback callback, void* userContext) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_SubscribeToEvent";
  return withEntity(kName, entity, [&](avatar::Entity& found) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, callback != nullptr);
    return subscribeOnEntity(found, eventId, userContext, [&] {
      return std::make_shared<events::EventFunctionSink>(
          [callback, userContext, entity, eventId](const events::Event&) { return callback(userContext, entity, eventId); });
    });
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, kyxAvatar2EntityEventPayloadCallback callback,
    void* userContext) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload";
  return withEntity(kName, entity, [&](avatar::Entity& found) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, callback != nullptr);
    return subscribeOnEntity(found, eventId, userContext, [&] {
      return std::make_shared<events::EventDynamicPayloadFunctionSink>(
          [callback, userContext, entity, eventId](const events::Event& event) {
            const events::HostPayload payload(event);
            const kyxAvatar2EventDefinition definition{eventId, payload.payloadId()};
            const kyxAvatar2EventPayloadView view = payload.view();
            return callback(userContext, entity, &definition, &view);
          });
    });
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_UnsubscribeAllEvents(kyxAvatar2EntityId entity,
                                                                                              void* owner) {
  static constexpr const char* kName = "kyxAvatar2Entity_Experimental_UnsubscribeAllEvents";
  return withEntity(kName, entity, [&](avatar::Entity& found) -> kyxAvatar2Result {
    const auto component = events::eventComponentOf(found);
    if (!component) return component.error();
    (*component)->unsubscribeAll(ownerKey(owner));
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SendEvent(kyxAvatar2EntityId entity,
                                                                     kyxAvatar2EventId eventId) {
  return withEntity("kyxAvatar2Entity_SendEvent", entity, [&](avatar::Entity& found) {
    return sendToEntity(found, events::eventWithoutPayload(eventId));
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SendEventWithPayload(
    kyxAvatar2EntityId entity, const kyxAvatar2EventDefinition* eventDef, const kyxAvatar2EventPayloadView* payload) {
  static constexpr const char* kName = "kyxAvatar2Entity_SendEventWithPayload";
  return withEntity(kName, entity, [&](avatar::Entity& found) -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, eventDef != nullptr);
    KYXA_REQUIRE(kName, payload != nullptr);
    KYXA_REQUIRE(kName, payload->data != nullptr);
    return sendToEntity(found, events::eventFromHostBytes(*eventDef, *payload));
  });
}
