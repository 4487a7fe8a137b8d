#ifndef KYXAVATAR2_EVENT_TYPED_SENDS_H
#define KYXAVATAR2_EVENT_TYPED_SENDS_H

/* Events carrying one typed value, sent to one entity. The event must be defined by
 * the host or registered by the runtime with the value's payload id: (2, 1) for bool,
 * (12, 1) for float, kyxAvatar2EventPayloadId_ExperimentalPayload for every other
 * value. The host's definition is used when both exist. Positions, orientations,
 * scales and transforms are given in the client's axes and converted on a copy; the
 * caller's records are never changed. Results as for kyxAvatar2Entity_SendEvent. */

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Event.h"
#include "kyxAvatar2/kyxAvatar2_Export.h"
#include "kyxAvatar2/kyxAvatar2_Values.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A zero-terminated text; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithStringPayload(kyxAvatar2EntityId entity,
                                                                                          kyxAvatar2EventId eventId,
                                                                                          const char* value);
/* A null data or a size of 0 sends the empty text; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithStringViewPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2StringView* value);
/* Sends the event with a bool, payload (2, 1); its subscribers run before the call returns; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithBoolPayload(kyxAvatar2EntityId entity,
                                                                                        kyxAvatar2EventId eventId,
                                                                                        bool value);
/* Sends the event with a float, payload (12, 1); its subscribers run before the call returns; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithFloatPayload(kyxAvatar2EntityId entity,
                                                                                         kyxAvatar2EventId eventId,
                                                                                         float value);
/* Sends the event with a two-float vector; its subscribers run before the call returns; the main
 * thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithVec2fPayload(kyxAvatar2EntityId entity,
                                                                                         kyxAvatar2EventId eventId,
                                                                                         kyxAvatar2Vector2f value);
/* Sends the event with a three-float vector; its subscribers run before the call returns.
 * BadParameter for a null value; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector3f* value);
/* Sends the event with a four-float vector; its subscribers run before the call returns.
 * BadParameter for a null value; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithVec4fPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector4f* value);
/* Sends the event with a quaternion; its subscribers run before the call returns. BadParameter for
 * a null value; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithQuatfPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Quatf* value);
/* Sends the event with a position (metres, client axes, converted); its subscribers run before the
 * call returns. BadParameter for a null value; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithPositionPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector3f* value);
/* Sends the event with an orientation (client axes, converted); its subscribers run before the call
 * returns. BadParameter for a null value; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithOrientationPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Quatf* value);
/* Sends the event with a scale (client axes, converted); its subscribers run before the call
 * returns. BadParameter for a null value; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithScalePayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector3f* value);
/* Sends the event with a transform (client axes, converted); its subscribers run before the call
 * returns. BadParameter for a null value; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithTransformPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Transform* value);

#ifdef __cplusplus
}
#endif

#endif
