#ifndef KYXAVATAR2_EVENT_ENTITY_H
#define KYXAVATAR2_EVENT_ENTITY_H

/* Events sent to one entity and host callbacks subscribed on it. An entity takes
 * events only when created with kyxAvatar2EntityFeature_Events; the others answer
 * Unsupported. Sends are synchronous: every subscribed callback has run when a send
 * returns, and a callback may send again, subscribe, unsubscribe or destroy the
 * entity. A send answers Success when something handled the event (a subscriber, the
 * entity's behaviours, or its value store taking a payload), else NotFound. */

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "kyxAvatar2/kyxAvatar2_Export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Answers true when the host handled the event. */
typedef bool (*kyxAvatar2EntityEventCallback)(void* userContext, kyxAvatar2EntityId entity,
                                              kyxAvatar2EventId eventId);
/* The payload's bytes in the runtime's axes, with their payload id: dyno values under
 * the event's payload id (system 1), vectors, quaternions, transforms (a
 * kyxAvatar2Transform) and matrices under their own type numbers 1 to 6 of system 4;
 * anything else as an empty view. The two records live only during the call. */
typedef bool (*kyxAvatar2EntityEventPayloadCallback)(void* userContext, kyxAvatar2EntityId entity,
                                                     const kyxAvatar2EventDefinition* definition,
                                                     const kyxAvatar2EventPayloadView* payload);

/* The user context is also the owner of the subscription: UnsubscribeAllEvents with
 * the same value ends it (destroying the entity does too). Subscribing twice calls the
 * callback twice. Any id that GetEventId handed out will do, registered or not; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SubscribeToEvent(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, kyxAvatar2EntityEventCallback callback,
    void* userContext);
/* The same, with a callback that receives the event's definition and payload. InvalidEntity for an
 * unknown entity, BadParameter for a null callback; the main thread, where the callbacks run too. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, kyxAvatar2EntityEventPayloadCallback callback,
    void* userContext);
/* Success also when the owner subscribed nothing; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_UnsubscribeAllEvents(kyxAvatar2EntityId entity,
                                                                                   void* owner);

/* An event the runtime's code registered; events only the host defined are
 * Unsupported here (send them with a typed payload); the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SendEvent(kyxAvatar2EntityId entity, kyxAvatar2EventId eventId);
/* A primitive payload (kinds 2 to 13 of system 1) of exactly its type's size, aligned
 * for it; converted to the payload type the runtime's code registered the event with,
 * through the type the host defined it with; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_SendEventWithPayload(kyxAvatar2EntityId entity,
                                                                      const kyxAvatar2EventDefinition* eventDef,
                                                                      const kyxAvatar2EventPayloadView* payload);

#ifdef __cplusplus
}
#endif

#endif
