#ifndef KYXAVATAR2_TRACKING_H
#define KYXAVATAR2_TRACKING_H

/* Tracking input: the host binds records of callbacks to an entity, and the runtime
 * calls them once per frame per distinct record and hands each bound entity its body
 * pose, visemes, face weights and eye poses. Every callback answers true only when it
 * has filled the record it is given; its last argument is the record's context.
 * Records keep natural alignment and 64-bit pointers. */

#include <stdbool.h>
#include <stdint.h>

#include "kyxAvatar2TrackingRecords.h"
#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One joint of a tracking skeleton (8 bytes). */
typedef struct kyxAvatar2TrackingJoint {
  int32_t jointType;   /* a kyxAvatar2JointType_*, or kyxAvatar2JointType_None */
  int16_t parentIndex; /* an earlier joint, or -1 for a root */
  uint8_t padding[2];
} kyxAvatar2TrackingJoint;

/* One transform per joint (24 bytes). state 0: local, 1: character space; any other
 * value: no usable pose. scales: left and right hand scale, 1 when not reported. */
typedef struct kyxAvatar2TrackingPose {
  uint32_t jointCount;
  int32_t state;
  kyxAvatar2Transform* transforms;
  float scales[2];
} kyxAvatar2TrackingPose;

/* A tracking skeleton (48 bytes); the arrays are the caller's. */
typedef struct kyxAvatar2TrackingSkeleton {
  uint32_t jointCount;
  float forwardDirection[3];
  kyxAvatar2TrackingJoint* joints;
  kyxAvatar2TrackingPose restPose;
} kyxAvatar2TrackingSkeleton;

/* The tracked body pose (40 bytes); the arrays belong to the runtime and stay valid until
 * the entity's tracking skeleton or pose object is replaced. All zero without a valid pose. */
typedef struct kyxAvatar2TrackingPoseView {
  uint32_t jointCount;
  uint8_t padding[4];
  kyxAvatar2Transform* localTransforms;
  kyxAvatar2Transform* characterTransforms;
  int32_t* parentIndices;
  uint64_t reserved;
} kyxAvatar2TrackingPoseView;

/* Bytes 128 to 187 of the tracking state: the input control block of the body-tracking
 * provider, then per side 1 when that side's controller is not active. */
typedef struct kyxAvatar2TrackingInputState {
  int32_t controllerType; /* -1: none */
  uint8_t control[48];
  int32_t controllerInactive[2];
} kyxAvatar2TrackingInputState;

/* The tracking state (208 bytes) that trackingStateCallback fills. jointCount: joints
 * of the skeleton and pose, at most 1024; any change of skeletonVersion makes the runtime
 * fetch the skeleton again. */
typedef struct kyxAvatar2TrackingState {
  uint8_t headsetActive;
  uint8_t controllerActive[2]; /* left, right */
  uint8_t padding[5];
  kyxAvatar2Transform headsetTransform;
  kyxAvatar2Transform controllerTransforms[2];
  kyxAvatar2TrackingInputState input;
  uint32_t skeletonVersion;
  int32_t jointCount;
  uint32_t reserved;
  float handScales[2];
} kyxAvatar2TrackingState;

/* A body-tracking record (32 bytes). The pose callback receives the skeleton's rest
 * pose record, so both share one transform buffer. */
typedef struct kyxAvatar2TrackingDataContext_ {
  void* context;
  bool (*trackingStateCallback)(kyxAvatar2TrackingState* state, void* context);
  bool (*skeletonCallback)(kyxAvatar2TrackingSkeleton* skeleton, void* context);
  bool (*poseCallback)(kyxAvatar2TrackingPose* pose, void* context);
} kyxAvatar2TrackingDataContext;

/* The 15 viseme weights (SIL, PP, FF, TH, DD, kk, CH, SS, NN, RR, aa, EE, ih, oh, ou)
 * and the laughter amount (64 bytes). Weight i's clip on the default model is "viseme_"
 * and its name in capitals ("viseme_SIL", ..., "viseme_KK", ..., "viseme_OU"): the names a
 * viseme layer is built from (kyxAvatar2Animation_CreateVisemeLayer). */
typedef struct kyxAvatar2Visemes {
  float visemes[15];
  float laughter;
} kyxAvatar2Visemes;

typedef struct kyxAvatar2LipSyncContext_ {
  void* context;
  bool (*visemeCallback)(kyxAvatar2Visemes* visemes, void* context);
} kyxAvatar2LipSyncContext;

/* Binding: null unbinds; entities bound with equal records share one provider; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_SetFacePoseProvider(kyxAvatar2EntityId entityId,
                                                                    const kyxAvatar2FacePoseProvider* provider);
/* DataNotAvailable without a face provider or before its callback filled a pose; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_GetFacePose(kyxAvatar2EntityId entityId, kyxAvatar2FacePose* pose);
/* Clamped to [0, 1]; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_SetFacePoseLipSyncBlendWeight(kyxAvatar2EntityId entityId,
                                                                             float weight);
/* Binds the eye-pose provider whose callback fills the entity's eye poses each frame; null unbinds,
 * and entities bound with equal records share one provider. InvalidEntity for an unknown entity;
 * the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_SetEyePoseProvider(kyxAvatar2EntityId entityId,
                                                                   const kyxAvatar2EyePoseProvider* provider);
/* Copies the entity's latest eye poses. BadParameter for a null pose, DataNotAvailable without an
 * eye provider or before its callback filled a pose; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Input_GetEyePose(kyxAvatar2EntityId entityId, kyxAvatar2EyePose* pose);
/* Binds the body-tracking callbacks that give the entity its tracked skeleton and pose each frame
 * (the skeleton is fetched again on the next frame); null unbinds, and entities bound with equal
 * records share one context. Sends the entity's "OnSetBodyTrackingContext" event. InvalidEntity for
 * an unknown entity; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_SetBodyTrackingContext(
    kyxAvatar2EntityId entityId, const kyxAvatar2TrackingDataContext* context);
/* Binds the viseme callback that gives the entity its 15 viseme weights and laughter each frame;
 * null unbinds, and entities bound with equal records share one context. InvalidEntity for an
 * unknown entity; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_SetLipSyncContext(kyxAvatar2EntityId entityId,
                                                                    const kyxAvatar2LipSyncContext* context);
/* bufferSize in floats, at least 15; 15 weights are written; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetVisemes(kyxAvatar2EntityId entityId, int32_t bufferSize,
                                                             float* visemeValues);
/* Fills the view of the entity's tracked body pose: local and character-space transforms as the
 * callbacks delivered them (not converted again) and parent indices, owned by the runtime; all zero
 * while no valid pose has arrived. BadParameter for a null pose, DataNotAvailable without a
 * body-tracking context; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetPose(kyxAvatar2EntityId entityId,
                                                          kyxAvatar2TrackingPoseView* pose);
/* Sets valid to whether the entity's body-tracking context delivered a usable pose on the last
 * frame (false without a context). BadParameter for a null valid; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetPoseValid(kyxAvatar2EntityId entityId, bool* valid);
/* The name of the tracking joint of that joint type; terminated when it is shorter than
 * the buffer, BufferTooSmall (with the cut name) when longer; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_GetNameAtIndex(kyxAvatar2EntityId entityId, int32_t jointType,
                                                                 char* nameBuffer, uint32_t bufferSize);

#ifdef __cplusplus
}
#endif

#endif
