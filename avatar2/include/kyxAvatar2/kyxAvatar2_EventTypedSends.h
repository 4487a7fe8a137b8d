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

/* A zero-terminated text. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithStringPayload(kyxAvatar2EntityId entity,
                                                                                          kyxAvatar2EventId eventId,
                                                                                          const char* value);
/* A null data or a size of 0 sends the empty text. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithStringViewPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2StringView* value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithBoolPayload(kyxAvatar2EntityId entity,
                                                                                        kyxAvatar2EventId eventId,
                                                                                        bool value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithFloatPayload(kyxAvatar2EntityId entity,
                                                                                         kyxAvatar2EventId eventId,
                                                                                         float value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithVec2fPayload(kyxAvatar2EntityId entity,
                                                                                         kyxAvatar2EventId eventId,
                                                                                         kyxAvatar2Vector2f value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithVec3fPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector3f* value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithVec4fPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector4f* value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithQuatfPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Quatf* value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithPositionPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector3f* value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithOrientationPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Quatf* value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithScalePayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Vector3f* value);
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Entity_Experimental_SendEventWithTransformPayload(
    kyxAvatar2EntityId entity, kyxAvatar2EventId eventId, const kyxAvatar2Transform* value);

#ifdef __cplusplus
}
#endif

#endif
