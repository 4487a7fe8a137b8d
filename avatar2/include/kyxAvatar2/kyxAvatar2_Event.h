#ifndef KYXAVATAR2_EVENT_H
#define KYXAVATAR2_EVENT_H

/* Event identities and payload types: event names and their ids, payload type ids
 * for primitive values and for types defined from JSON, and the host's own event
 * definitions. Events the runtime's code declares and events the host defines share
 * one set of ids; an id stays valid until shut-down. */

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Memory the caller owns: capacity bytes at data; size is the characters written,
 * where a call says so. */
typedef struct kyxAvatar2DataBuffer {
  char* data;
  uint64_t capacity;
  uint64_t size;
} kyxAvatar2DataBuffer;

/* The id of an event's name; 0 is no event. */
typedef uint64_t kyxAvatar2EventId;
#define kyxAvatar2EventId_Invalid ((kyxAvatar2EventId)0)

/* A payload type: a type number (low 16 bits used) of a type system (low 8 bits used).
 * System 1 holds the primitive and JSON-defined types; the primitive kinds are
 * 2 bool, 3 char, 4 int8, 5 uint8, 6 int16, 7 uint16, 8 int32, 9 uint32, 10 int64,
 * 11 uint64, 12 float, 13 double. System 4 holds the runtime's own value types. */
typedef struct kyxAvatar2EventPayloadId {
  uint32_t typeId;
  uint32_t systemId;
} kyxAvatar2EventPayloadId;

typedef struct kyxAvatar2EventDefinition {
  kyxAvatar2EventId eventId;
  kyxAvatar2EventPayloadId payloadId;
} kyxAvatar2EventDefinition;

/* A payload's bytes; they live only as long as the call that hands them over. */
typedef struct kyxAvatar2EventPayloadView {
  const void* data;
  uint64_t size;
} kyxAvatar2EventPayloadView;

/* Answers true when the host handled the event. */
typedef bool (*kyxAvatar2EventPayloadCallback)(void* owner, const kyxAvatar2EventDefinition* definition,
                                               const kyxAvatar2EventPayloadView* payload);

/* Read-only constants the library exports: (0, 0); any thread at any time. */
KYXAVATAR2_API extern const kyxAvatar2EventPayloadId kyxAvatar2EventPayloadId_Invalid;
/* An event without payload: (0, 1); any thread at any time. */
KYXAVATAR2_API extern const kyxAvatar2EventPayloadId kyxAvatar2EventPayloadId_Void;
/* Every value without a type number of its own (texts, vectors, quaternions,
 * transforms): (65535, 4); any thread at any time. */
KYXAVATAR2_API extern const kyxAvatar2EventPayloadId kyxAvatar2EventPayloadId_ExperimentalPayload;
/* All zero; any thread at any time. */
KYXAVATAR2_API extern const kyxAvatar2EventDefinition kyxAvatar2EventDefinition_Invalid;

/* The payload id (kind, 1) of a primitive kind 2 to 13; IndexOutOfRange for any other.
 * Callable from any thread; any thread after start-up. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_PayloadIdForPrimitive(uint32_t primitiveKind,
                                                                      kyxAvatar2EventPayloadId* outPayloadId);

/* The id of a name; the same name always gives the same id. BufferTooSmall for an
 * empty name; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_GetEventId(const kyxAvatar2StringView* eventNameView,
                                                           kyxAvatar2EventId* eventId);

/* Copies the name of an event registered by the runtime or defined by the host, and
 * sets size to the characters copied. A terminating zero follows only when it fits:
 * a name that exactly fills the buffer has none. A smaller buffer is filled and
 * answers BufferTooSmall; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_GetName(kyxAvatar2EventId eventId,
                                                        kyxAvatar2DataBuffer* eventNameBuffer);

/* Defines a host event with its payload type (a valid id, or the void payload).
 * AlreadyExists when defined before with the same type, TypeMismatch with another;
 * BadParameter for an id that GetEventId did not hand out; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_RegisterEventDefinition(
    const kyxAvatar2EventDefinition* eventDefinitionPtr);

/* Defines one payload type from its JSON definition; InvalidData unless the text
 * defines exactly one type; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_DefinePayloadType(const kyxAvatar2StringView* typeDefinition,
                                                                  kyxAvatar2EventPayloadId* payloadTypeId);

/* Copies the name of a payload type of system 1, terminated when it fits; size is not
 * written. BufferTooSmall leaves the cut name unterminated; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_GetPayloadTypeName(kyxAvatar2EventPayloadId payloadId,
                                                                   kyxAvatar2DataBuffer* typeNameBuffer);

/* Not available: these check their arguments and answer Unsupported; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_SubscribeToEvent(const kyxAvatar2EventDefinition* eventDef,
                                                                 const kyxAvatar2EventPayloadId* sdkPayloadId);
/* Not available: BadParameter for event id 0, else Unsupported; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_UnsubscribeFromEvent(kyxAvatar2EventId eventId);
/* Not available: BadParameter for a null argument, BufferTooSmall for a buffer of capacity 0, else
 * Unsupported; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_QueryEvent(kyxAvatar2DataBuffer* payloadBuffer,
                                                           const kyxAvatar2EventDefinition* eventDefinition,
                                                           kyxAvatar2EventPayloadView* payloadView);

/* Keeps the callback under (owner, event) until unsubscribed or shut-down. No event the
 * runtime sends reaches these subscriptions; entity events are subscribed on the
 * entity (kyxAvatar2_EventEntity.h); the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_Experimental_SubscribeToEventWithPayload(
    const kyxAvatar2EventDefinition* eventDefinition, void* owner, kyxAvatar2EventPayloadCallback callback);
/* NotFound when the owner holds no subscription to the event; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Event_Experimental_UnsubscribeFromEvent(kyxAvatar2EventId eventId,
                                                                                  void* owner);

#ifdef __cplusplus
}
#endif

#endif
