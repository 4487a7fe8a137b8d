/* Drives the events of libkyxavatar2: creates entities, subscribes host callbacks on
   one of them to an event the runtime's code declares and to an event the host
   defines, sends both with and without payloads, checks what reached the callbacks
   and destroys the entities. */
#include <stdio.h>
#include <string.h>

#include "avatar2_host.h"
#include "host.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "kyxAvatar2/kyxAvatar2_EventEntity.h"
#include "kyxAvatar2/kyxAvatar2_EventTypedSends.h"
#include "kyxAvatar2/kyxAvatar2_System.h"

/* Runs one straight sequence of checks, each comparing the result of a runtime call with the code
   expected for it, refusals included, and sums the outcomes into a failure count. Two entities are
   made, one with the events feature and one without, and event names are turned into ids that the
   definitions, subscriptions and sends share. The two callbacks write into a single record on the
   runner's stack, reached through their context pointer. The runner reads that record between
   sends, so the order of the sends is part of what is checked. */
typedef kyxAvatar2Result (*kyxAvatar2Event_GetEventId_fn)(const kyxAvatar2StringView*, kyxAvatar2EventId*);
typedef kyxAvatar2Result (*kyxAvatar2Event_RegisterEventDefinition_fn)(const kyxAvatar2EventDefinition*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_Experimental_SubscribeToEvent_fn)(kyxAvatar2EntityId, kyxAvatar2EventId,
                                                                              kyxAvatar2EntityEventCallback, void*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload_fn)(
    kyxAvatar2EntityId, kyxAvatar2EventId, kyxAvatar2EntityEventPayloadCallback, void*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_Experimental_UnsubscribeAllEvents_fn)(kyxAvatar2EntityId, void*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_SendEvent_fn)(kyxAvatar2EntityId, kyxAvatar2EventId);
typedef kyxAvatar2Result (*kyxAvatar2Entity_SendEventWithPayload_fn)(kyxAvatar2EntityId,
                                                                      const kyxAvatar2EventDefinition*,
                                                                      const kyxAvatar2EventPayloadView*);
typedef kyxAvatar2Result (*kyxAvatar2Entity_Experimental_SendEventWithFloatPayload_fn)(kyxAvatar2EntityId,
                                                                                       kyxAvatar2EventId, float);
typedef kyxAvatar2Result (*kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload_fn)(kyxAvatar2EntityId,
                                                                                       kyxAvatar2EventId,
                                                                                       const kyxAvatar2Vector3f*);

/* What the host's callbacks saw. */
typedef struct received {
  /* Deliveries to the callback without payload; the run expects exactly one by the end. */
  int plain;
  int with_payload;
  /* Copied from the definition that arrives with the event, so it shows the payload type as the
     callback was told it. */
  kyxAvatar2EventPayloadId last_payload_id;
  uint64_t last_size;
  /* Room for 12 bytes, the size of a three-float vector. A single float fills only the first
     element and leaves the other two as they were. */
  float last_floats[3];
} received;

/* The context is the record handed over at subscription. Entity and event id are ignored, so the
   count does not tell which event arrived. */
static bool on_event(void* context, kyxAvatar2EntityId entity, kyxAvatar2EventId event_id) {
  (void)entity;
  (void)event_id;
  /* The cast and the arrow bind before the increment, so this raises the counter and not the
     pointer. */
  ++((received*)context)->plain;
  return true;
}

/* Serves both host events. Count, payload id and size are recorded for every delivery, even when
   the bytes are not copied, and each delivery overwrites the details of the one before. */
static bool on_event_with_payload(void* context, kyxAvatar2EntityId entity, const kyxAvatar2EventDefinition* definition,
                                  const kyxAvatar2EventPayloadView* payload) {
  received* seen = (received*)context;
  (void)entity;
  ++seen->with_payload;
  seen->last_payload_id = definition->payloadId;
  seen->last_size = payload->size;
  /* The size is the sender's, so it is held against the array first: 4 and 12 bytes are copied, 0
     or more than 12 leave the floats untouched. */
  if (payload->size > 0 && payload->size <= sizeof seen->last_floats)
    memcpy(seen->last_floats, payload->data, payload->size);
  return true;
}

/* Returns 0 only when every check passed, otherwise 1. A failed check after start-up does not end
   the run; the later steps still execute and add to the count. */
int run_avatar2_events(void* library_handle) {
  if (avatar2_host_begin(library_handle)) return 1;
  HOST_LOOKUP(kyxAvatar2_Initialize);
  HOST_LOOKUP(kyxAvatar2_Shutdown);
  HOST_LOOKUP(kyxAvatar2Entity_Create);
  HOST_LOOKUP(kyxAvatar2Entity_Destroy);
  HOST_LOOKUP(kyxAvatar2Event_GetEventId);
  HOST_LOOKUP(kyxAvatar2Event_RegisterEventDefinition);
  HOST_LOOKUP(kyxAvatar2Entity_Experimental_SubscribeToEvent);
  HOST_LOOKUP(kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload);
  HOST_LOOKUP(kyxAvatar2Entity_Experimental_UnsubscribeAllEvents);
  HOST_LOOKUP(kyxAvatar2Entity_SendEvent);
  HOST_LOOKUP(kyxAvatar2Entity_SendEventWithPayload);
  HOST_LOOKUP(kyxAvatar2Entity_Experimental_SendEventWithFloatPayload);
  HOST_LOOKUP(kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload);
  /* The payload id of any runtime value: a constant the library exports. */
  const kyxAvatar2EventPayloadId* any =
      (const kyxAvatar2EventPayloadId*)host_symbol(library_handle, "kyxAvatar2EventPayloadId_ExperimentalPayload");
  /* All lookups are tested before start-up, so a missing symbol ends the run while there is
     nothing to shut down. The exported constant is tested too because it is dereferenced below. */
  if (!any || !kyxAvatar2_Initialize_ || !kyxAvatar2_Shutdown_ || !kyxAvatar2Entity_Create_ || !kyxAvatar2Entity_Destroy_ ||
      !kyxAvatar2Event_GetEventId_ || !kyxAvatar2Event_RegisterEventDefinition_ ||
      !kyxAvatar2Entity_Experimental_SubscribeToEvent_ || !kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload_ ||
      !kyxAvatar2Entity_Experimental_UnsubscribeAllEvents_ || !kyxAvatar2Entity_SendEvent_ ||
      !kyxAvatar2Entity_SendEventWithPayload_ || !kyxAvatar2Entity_Experimental_SendEventWithFloatPayload_ ||
      !kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload_)
    return 1;

  kyxAvatar2InitializeInfo info = avatar2_host_start_up_record();
  if (kyxAvatar2_Initialize_(&info) != kyxAvatar2Result_Success) return 1;

  int failures = 0;
  kyxAvatar2EntityCreateInfo create;
  /* Zeroed so that every field not set here is 0. The first entity is created with no feature at
     all; the same record then gets the events flag for the second. */
  memset(&create, 0, sizeof create);
  kyxAvatar2EntityId silent = 0, listening = 0;
  failures += avatar2_host_expect("create an entity without events", kyxAvatar2Entity_Create_(&create, &silent),
                     kyxAvatar2Result_Success, NULL);
  create.features = kyxAvatar2EntityFeature_Events;
  failures += avatar2_host_expect("create an entity with events", kyxAvatar2Entity_Create_(&create, &listening),
                     kyxAvatar2Result_Success, NULL);

  /* The runtime declares OnEntityCreated; the host defines OnHostWave (float) and
     OnHostPoint (any runtime value). */
  const char* names[] = {"OnEntityCreated", "OnHostWave", "OnHostPoint"};
  /* Shares its index with the names: 0 is the runtime's event, 1 and 2 are the host's. The rest of
     the function relies on that order. */
  kyxAvatar2EventId ids[3];
  for (int i = 0; i < 3; ++i) {
    /* A view is a pointer and a length without the terminator, so "OnHostWave" is passed with
       length 10. */
    kyxAvatar2StringView name = {names[i], strlen(names[i])};
    char step[64];
    snprintf(step, sizeof step, "the id of %s", names[i]);
    failures += avatar2_host_expect(step, kyxAvatar2Event_GetEventId_(&name, &ids[i]), kyxAvatar2Result_Success, NULL);
  }
  /* The pair 12 and 1 is the payload id for a float; the mismatched send further down uses the
     same pair. */
  const kyxAvatar2EventDefinition wave = {ids[1], {12, 1}};
  const kyxAvatar2EventDefinition point = {ids[2], *any};
  failures += avatar2_host_expect("define OnHostWave", kyxAvatar2Event_RegisterEventDefinition_(&wave), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("define OnHostPoint", kyxAvatar2Event_RegisterEventDefinition_(&point), kyxAvatar2Result_Success, NULL);

  /* All three subscriptions get this record's address as context. It lives on this stack frame, so
     the subscriptions have to be gone before the function returns. */
  received seen;
  memset(&seen, 0, sizeof seen);
  failures += avatar2_host_expect("subscribe to OnEntityCreated",
                     kyxAvatar2Entity_Experimental_SubscribeToEvent_(listening, ids[0], on_event, &seen),
                     kyxAvatar2Result_Success, NULL);
  /* Starts at 1 because OnEntityCreated carries no payload and was subscribed with the plain
     callback above. */
  for (int i = 1; i < 3; ++i) {
    char step[64];
    snprintf(step, sizeof step, "subscribe to %s with its payload", names[i]);
    failures += avatar2_host_expect(step,
                                    kyxAvatar2Entity_Experimental_SubscribeToEventWithPayload_(
                                        listening, ids[i], on_event_with_payload, &seen),
                                    kyxAvatar2Result_Success, NULL);
  }
  host_expect_refusal("a subscription on an entity made without events");
  failures += avatar2_host_expect("an entity without events refuses subscriptions",
                     kyxAvatar2Entity_Experimental_SubscribeToEvent_(silent, ids[0], on_event, &seen),
                     kyxAvatar2Result_Unsupported, "the entity was made without the events feature");

  /* The one send that should reach the plain callback, which makes the count of 1 required further
     down. */
  failures += avatar2_host_expect("send OnEntityCreated", kyxAvatar2Entity_SendEvent_(listening, ids[0]), kyxAvatar2Result_Success, NULL);
  const float height = 1.5f;
  /* This definition is never registered. It joins the valid id of OnEntityCreated to a float
     payload id, so only the payload type is wrong. */
  const kyxAvatar2EventDefinition created_with_float = {ids[0], {12, 1}};
  /* The view points at the local float and gives its size in bytes, 4. */
  const kyxAvatar2EventPayloadView height_view = {&height, sizeof height};
  host_expect_refusal("OnEntityCreated sent with a payload it is not defined with");
  failures += avatar2_host_expect("send OnEntityCreated with a float (not defined as one)",
                     kyxAvatar2Entity_SendEventWithPayload_(listening, &created_with_float, &height_view),
                     kyxAvatar2Result_TypeMismatch, "OnEntityCreated carries no payload, so a float is the wrong type");
  host_expect_refusal("the host's OnHostWave sent without its payload");
  /* Must not reach the callback: the next check requires the count of payload deliveries to be 1
     after the following send, and a delivery here would make it 2. */
  failures += avatar2_host_expect("send OnHostWave without payload (host events need one)",
                     kyxAvatar2Entity_SendEvent_(listening, ids[1]), kyxAvatar2Result_Unsupported, "an event the host defines is sent with its payload");
  failures += avatar2_host_expect("send OnHostWave with 0.75",
                     kyxAvatar2Entity_Experimental_SendEventWithFloatPayload_(listening, ids[1], 0.75f),
                     kyxAvatar2Result_Success, NULL);
  /* Taken before the next send, which overwrites the record: after the point the size is 12 and
     the first float 1.0. Comparing with == is exact because 0.75 has an exact binary form and is
     only copied. */
  const int after_wave = seen.with_payload == 1 && seen.last_size == 4 && seen.last_floats[0] == 0.75f;
  const kyxAvatar2Vector3f where = {1.0f, 2.0f, 3.0f};
  failures += avatar2_host_expect("send OnHostPoint with (1, 2, 3)",
                     kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload_(listening, ids[2], &where),
                     kyxAvatar2Result_Success, NULL);
  /* The third float was zeroed at the start and the wave did not touch it, so 3.0 there shows that
     all 12 bytes arrived. The payload id is compared with fixed numbers, not with the exported
     constant used in the definition. */
  const int after_point = seen.with_payload == 2 && seen.last_payload_id.typeId == 2 &&
                          seen.last_payload_id.systemId == 4 && seen.last_size == 12 && seen.last_floats[2] == 3.0f;
  printf("  callbacks: %d plain, %d with payload\n", seen.plain, seen.with_payload);
  /* Wrong callback data adds one failure, however many of the three conditions fail. */
  if (seen.plain != 1 || !after_wave || !after_point) ++failures;

  /* Passes the same context pointer that the subscriptions were made with. The send after it
     proves the effect by expecting NotFound where the same send succeeded earlier. */
  failures += avatar2_host_expect("unsubscribe", kyxAvatar2Entity_Experimental_UnsubscribeAllEvents_(listening, &seen),
                     kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("send OnEntityCreated to nobody", kyxAvatar2Entity_SendEvent_(listening, ids[0]),
                     kyxAvatar2Result_NotFound, "no subscription is left to receive it");
  failures += avatar2_host_expect("destroy", kyxAvatar2Entity_Destroy_(listening), kyxAvatar2Result_Success, NULL);
  failures += avatar2_host_expect("destroy", kyxAvatar2Entity_Destroy_(silent), kyxAvatar2Result_Success, NULL);
  kyxAvatar2_Shutdown_();
  return failures == 0 ? 0 : 1;
}
