// The avatar runtime with the host's event subscriptions: a host-defined event and a
// payload type, a subscription of the host's own, and an entity subscribed with host
// callbacks to an event of the runtime's code and to the host's event, each called once.
#include <string_view>

#include "avatar2_driver.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "kyxAvatar2/kyxAvatar2_EventTypedSends.h"

namespace lifecycle::avatar2 {
namespace {

// Registers an event, subscribes to it and checks by a counter that the callbacks ran. Names
// become ids through eventId, and the id of the host's event is paired with the float payload in
// one definition that the later calls share. Definition comes before subscription, and
// subscription before sending. Frames then run until the runtime is idle, and the growth of the
// host's counter is compared with the number of events sent.
constexpr kyxAvatar2EventPayloadId kFloatPayload{12, 1};
// Describes a record of two floats, x and y. No event in this state carries it; the state only
// needs the runtime to accept the definition.
constexpr std::string_view kPayloadType = R"({"LifecyclePoint": {"x": {"type": "float"}, "y": {"type": "float"}}})";

// The name travels as pointer and length, so it needs no terminating zero. This is also called for
// the host's event before that event is defined, so the runtime must give an id for a name it has
// no definition for yet.
kyxAvatar2EventId eventId(const platform::DynamicLibrary& library, std::string_view name) {
  const auto get = exportOf<decltype(&kyxAvatar2Event_GetEventId)>(library, "kyxAvatar2Event_GetEventId");
  const kyxAvatar2StringView view{name.data(), name.size()};
  kyxAvatar2EventId id = kyxAvatar2EventId_Invalid;
  require(get(&view, &id) == kyxAvatar2Result_Success, "kyxAvatar2Event_GetEventId failed");
  return id;
}

}  // namespace

void enterEventSubscriptions(const platform::DynamicLibrary& library) {
  const auto define =
      exportOf<decltype(&kyxAvatar2Event_RegisterEventDefinition)>(library, "kyxAvatar2Event_RegisterEventDefinition");
  const auto defineType =
      exportOf<decltype(&kyxAvatar2Event_DefinePayloadType)>(library, "kyxAvatar2Event_DefinePayloadType");
  const auto subscribeHost = exportOf<decltype(&kyxAvatar2Event_Experimental_SubscribeToEventWithPayload)>(
      library, "kyxAvatar2Event_Experimental_SubscribeToEventWithPayload");
  const auto subscribe = exportOf<decltype(&kyxAvatar2Entity_Experimental_SubscribeToEvent)>(
      library, "kyxAvatar2Entity_Experimental_SubscribeToEvent");
  const auto subscribePayload = exportOf<decltype(&kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload)>(
      library, "kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload");
  const auto send = exportOf<decltype(&kyxAvatar2Entity_SendEvent)>(library, "kyxAvatar2Entity_SendEvent");
  const auto sendFloat = exportOf<decltype(&kyxAvatar2Entity_Experimental_SendEventWithFloatPayload)>(
      library, "kyxAvatar2Entity_Experimental_SendEventWithFloatPayload");
  const auto received = hostCallback<std::int64_t (*)()>("avatar2_events_received");

  const kyxAvatar2StringView typeText{kPayloadType.data(), kPayloadType.size()};
  kyxAvatar2EventPayloadId pointType{};
  require(defineType(&typeText, &pointType) == kyxAvatar2Result_Success, "kyxAvatar2Event_DefinePayloadType failed");
  const kyxAvatar2EventDefinition wave{eventId(library, "OnLifecycleWave"), kFloatPayload};
  require(define(&wave) == kyxAvatar2Result_Success, "kyxAvatar2Event_RegisterEventDefinition failed");
  // Its address is the context pointer of all three subscriptions. They remain in place after this
  // function returns, so the variable is static: the address of an ordinary local would dangle by
  // then.
  static int owner = 0;
  // This subscription belongs to no entity and takes the whole definition, payload included, while
  // the entity's one below takes only the event id.
  require(subscribeHost(&wave, &owner, hostCallback<kyxAvatar2EventPayloadCallback>("avatar2_on_event_payload")) ==
              kyxAvatar2Result_Success,
          "kyxAvatar2Event_Experimental_SubscribeToEventWithPayload failed");

  // The events feature is all this entity has: no model is loaded, so the state needs no asset to
  // arrive before sending.
  const kyxAvatar2EntityId entity = createEntity(library, kyxAvatar2EntityFeature_Events);
  const kyxAvatar2EventId created = eventId(library, "OnEntityCreated");
  require(subscribe(entity, created, hostCallback<kyxAvatar2EntityEventCallback>("avatar2_on_entity_event"),
                    &owner) == kyxAvatar2Result_Success,
          "kyxAvatar2Entity_Experimental_SubscribeToEvent failed");
  require(subscribePayload(entity, wave.eventId,
                           hostCallback<kyxAvatar2EntityEventPayloadCallback>("avatar2_on_entity_payload"),
                           &owner) == kyxAvatar2Result_Success,
          "kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload failed");
  // Taken after the subscriptions and just before the sends, so callbacks that ran earlier do not
  // enter the difference.
  const std::int64_t before = received();
  require(send(entity, created) == kyxAvatar2Result_Success, "kyxAvatar2Entity_SendEvent failed");
  // The payload is a float because the definition of this event names the float payload.
  require(sendFloat(entity, wave.eventId, 0.5f) == kyxAvatar2Result_Success,
          "kyxAvatar2Entity_Experimental_SendEventWithFloatPayload failed");
  // The frames run here give the runtime the chance to deliver both events before the counter is
  // read again.
  settle(library);
  // Two events were sent, so a counter going from 3 to 5 passes, while 4 means a missing call and
  // 6 an extra one.
  require(received() - before == 2, "the entity's subscriptions were not called once each");
}

}  // namespace lifecycle::avatar2
