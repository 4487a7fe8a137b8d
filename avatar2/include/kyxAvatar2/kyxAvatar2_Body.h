#ifndef KYXAVATAR2_BODY_H
#define KYXAVATAR2_BODY_H

/* Body tracking: a provider feeds the host's headset, controller and hand tracking to the
 * body library and fills kyxAvatar2TrackingDataContext records whose callbacks hand the
 * full-body pose to entities (bind them with kyxAvatar2Tracking_SetBodyTrackingContext).
 * Main thread only. */

#include <stdbool.h>
#include <stdint.h>

#include "kyxAvatar2TrackingRecords.h"
#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Tracking.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t kyxAvatar2BodyProviderCreateFlags;
enum {
  kyxAvatar2BodyProviderCreateFlag_RunAsync = 1 << 0,      /* pose queries run as tasks, one frame behind */
  kyxAvatar2BodyProviderCreateFlag_EnableHipLock = 1 << 1
};

typedef struct kyxAvatar2BodyProvider_* kyxAvatar2BodyProviderHandle;

/* The first 128 bytes of kyxAvatar2TrackingState. */
typedef struct kyxAvatar2InputTrackingState {
  uint8_t headsetActive;
  uint8_t controllerActive[2];
  uint8_t padding[5];
  kyxAvatar2Transform headsetTransform;
  kyxAvatar2Transform controllerTransforms[2];
} kyxAvatar2InputTrackingState;

/* One controller's buttons and analog values; bits 6 and 7 of buttonBits are used. */
typedef struct kyxAvatar2ControllerInputState {
  uint32_t buttonBits;
  uint8_t reserved[8];
  float inputValues[2];
} kyxAvatar2ControllerInputState;

/* 52 bytes; the reserved bytes are passed on unread. */
typedef struct kyxAvatar2InputControlState {
  uint8_t reserved0[8];
  kyxAvatar2ControllerInputState left;
  uint8_t reserved1[4];
  kyxAvatar2ControllerInputState right;
} kyxAvatar2InputControlState;

typedef struct kyxAvatar2InputControlContext {
  void* context;
  bool (*inputControlCallback)(kyxAvatar2InputControlState* state, void* context);
} kyxAvatar2InputControlContext;

typedef struct kyxAvatar2InputTrackingContext {
  void* context;
  bool (*inputTrackingCallback)(kyxAvatar2InputTrackingState* state, void* context);
} kyxAvatar2InputTrackingContext;

/* Distances in metres; defaults: both off, 1.2 and 1.75. */
typedef struct kyxAvatar2InputTrackingClampSettings {
  uint8_t clampEnabled;
  uint8_t padding0[3];
  float clampDistance;
  uint8_t untrackEnabled;
  uint8_t padding1[3];
  float untrackDistance;
} kyxAvatar2InputTrackingClampSettings;

/* Where idle hands rest (688 bytes); indexed by kyxAvatar2Side. */
typedef struct kyxAvatar2RestBehaviorSettings {
  kyxAvatar2Vector3f defaultHeadPosition;
  kyxAvatar2Quatf defaultHeadRotation;
  uint8_t estimateHeadRotation;
  uint8_t estimateHeadPosition;
  uint8_t padding[2];
  kyxAvatar2Vector3f headRelRestPosController[2];
  kyxAvatar2Quatf restRotController[2];
  kyxAvatar2Vector3f headRelRestPosHandTracking[2];
  kyxAvatar2Quatf restRotHandTracking[2];
  kyxAvatar2Quatf restBoneRotations[2][kyxAvatar2HandBoneCount];
} kyxAvatar2RestBehaviorSettings;

/* Creates a body-tracking provider and writes its handle. Loads the body library first
 * when kyxBody_Initialize has not (LibraryLoadFailed when it cannot be loaded). A
 * handle that is no longer live answers BadParameter in every function below; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_CreateProvider(kyxAvatar2BodyProviderCreateFlags flags,
                                                             kyxAvatar2BodyProviderHandle* bodyTrackingContext);
/* Destroys the provider; its data contexts then answer no data; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_DestroyProvider(kyxAvatar2BodyProviderHandle provider);
/* kind 0 to 4 (the body library's offset kinds); the library's answer is not reported; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetOffset(kyxAvatar2BodyProviderHandle provider, int32_t kind,
                                                        const kyxAvatar2Transform* offset);
/* The host's three input sources, each a callback with its context, copied and called
 * during each update on the main thread: hand tracking, controller buttons and the
 * headset and controller poses (in the client's axes). */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetHandTrackingContext(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2HandTrackingDataContext* contextPtr);
/* Binds the controller-button callback (copied). BadParameter for a null contextPtr or a handle
 * that is no longer live; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetInputControlContext(kyxAvatar2BodyProviderHandle provider,
                                                                     const kyxAvatar2InputControlContext* contextPtr);
/* Binds the headset and controller pose callback (copied). BadParameter for a null contextPtr or a
 * handle that is no longer live; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetInputTrackingContext(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2InputTrackingContext* contextPtr);
/* Restarts the body library's tracking of this provider; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_RestartTracking(kyxAvatar2BodyProviderHandle provider);
/* Stores a copy of the clamp settings (distances in metres); the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetInputTrackingClampSettings(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2InputTrackingClampSettings* clampSettings);
/* The low byte of enabled is the flag; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetRestBehaviorEnabled(kyxAvatar2BodyProviderHandle provider,
                                                                     int32_t enabled);
/* size must be sizeof(kyxAvatar2RestBehaviorSettings); the record is zeroed over size first; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_GetRestBehaviorSettings(
    kyxAvatar2BodyProviderHandle provider, kyxAvatar2RestBehaviorSettings* restBehaviorSettings, uint32_t size);
/* Stores a copy of the rest settings; BadParameter unless the rest positions are finite
 * and the rest rotations finite and of unit length; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_SetRestBehaviorSettings(
    kyxAvatar2BodyProviderHandle provider, const kyxAvatar2RestBehaviorSettings* restBehaviorSettingsPtr);
/* Fills a data context whose callbacks hand the provider's pose to the entities it is
 * bound to; it does not keep the provider alive; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Body_InitializeDataContext(kyxAvatar2BodyProviderHandle provider,
                                                                    kyxAvatar2TrackingDataContext* dataContextPtr);
/* Not implemented: both check the handle (and the file name) and answer Unsupported; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_StartRecording(kyxAvatar2BodyProviderHandle provider,
                                                                 const char* filename);
/* Not implemented: Unsupported for a live handle, BadParameter for one that is not; the main
 * thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Tracking_StopRecording(kyxAvatar2BodyProviderHandle provider);

#ifdef __cplusplus
}
#endif

#endif
