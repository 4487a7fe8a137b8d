/* TacxKit: hand interaction (poke, ray, grab, surfaces, hand data) behind a flat C ABI.
 *
 * Every object is made by a Create function that answers an integer handle (0 or
 * more, counted per family) and is named by that handle afterwards. Results: 0 for
 * success (or the new handle), -1 for an unknown handle, a wrong object kind, a
 * missing pointer or a failed operation; -2, -3 and -4 only where noted.
 *
 * The host's frame is the library's mirrored across the XY plane: every pose
 * (position z, quaternion z and w) and every position or direction vector (z) is
 * negated on the way in and out. Sizes and extents are not mirrored.
 *
 * Units: lengths (positions, sizes, extents and the distance thresholds of the
 * configurations) share the host's one length unit; the defaults are chosen for metres
 * (a poke hovers from 0.03 along the surface normal). Times are seconds of the
 * library's own clock (seconds since it was loaded), filter cut-offs hertz, angles
 * quaternions; direction thresholds are cosines.
 *
 * Threads: nothing is locked. Call every function from one thread at a time (the host's
 * update thread); objects and their registries are not safe for concurrent calls. The
 * only thread of the library's own is the usage-count telemetry, started by the first
 * recorded use. */
#ifndef TACX_KIT_H
#define TACX_KIT_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TACX_API __attribute__((visibility("default")))

typedef struct tacx_Pose {
  float qx, qy, qz, qw;
  float px, py, pz;
} tacx_Pose;

typedef struct tacx_Vector3 {
  float x, y, z;
} tacx_Vector3;

/* 24 joint rotations (x, y, z, w), joint 0 first, then the root pose: 412 bytes. */
typedef struct tacx_HandData {
  float jointRotations[24][4];
  tacx_Pose rootPose;
} tacx_HandData;

/* 24 joint poses, the root pose, then the handedness (non-zero and zero pick the hands). */
typedef struct tacx_HandJointPoses {
  tacx_Pose jointPoses[24];
  tacx_Pose rootPose;
  int32_t handedness;
} tacx_HandJointPoses;

/* A clip box: position, then full edge lengths (not mirrored). */
typedef struct tacx_ClipBox {
  float px, py, pz;
  float sx, sy, sz;
} tacx_ClipBox;

/* Half extents of a plane along its local x and y axes (not mirrored). */
typedef struct tacx_PlaneSize {
  float x, y;
} tacx_PlaneSize;

/* Flag bytes count as true only when they equal 1. */
typedef struct tacx_PokeInteractable_Config {
  float enterHoverNormal;
  float enterHoverTangent;
  float exitHoverNormal;
  float exitHoverTangent;
  float cancelSelectNormal;
  float cancelSelectTangent;
  uint8_t positionPinningEnabled;
  uint8_t padding0[3];
  float maxPinDistance;
  uint8_t dragThresholdsEnabled;
  uint8_t padding1[3];
  float dragNormal;
  float dragTangent;
  float dragEaseDuration;
  uint8_t minThresholdsEnabled;
  uint8_t padding2[3];
  float minNormal;
} tacx_PokeInteractable_Config;

typedef struct tacx_DirectionRequirement {
  int32_t axis;
  int32_t alignment;
} tacx_DirectionRequirement;

typedef struct tacx_DirectionRequirements {
  int32_t count;
  const tacx_DirectionRequirement* requirements;
} tacx_DirectionRequirements;

/* Called with the message, its level and its length in bytes (without the terminator). */
typedef void (*tacx_NativeLogCallback)(const char* message, int32_t level, int32_t length);

/* Common */
/* Points *version at the library's constant version text; -1 for a null pointer. */
TACX_API int32_t tacx_Common_GetVersion(const char** version);
/* Replaces the log callback (null: none) and calls it once, at level 5 on the calling
 * thread, with "NativeLog: connection established!"; nothing else is logged to it. */
TACX_API void tacx_SetNativeLogCallback(tacx_NativeLogCallback callback);

/* Interactors, every kind. States: 0 Normal, 1 Hover, 2 Select, 3 Disabled. */
TACX_API int32_t tacx_Interactor_Destroy(int32_t interactor);
TACX_API int32_t tacx_Interactor_Update(int32_t interactor);
TACX_API int32_t tacx_Interactor_SetSelector(int32_t interactor, int32_t selector);
TACX_API int32_t tacx_Interactor_GetState(int32_t interactor, int32_t* state);
TACX_API int32_t tacx_Interactor_GetInteractable(int32_t interactor);
TACX_API int32_t tacx_Interactor_GetPayload(int32_t interactor, uint64_t* value);
TACX_API int32_t tacx_Interactor_SetPayload(int32_t interactor, uint64_t value);

/* Poke interactor */
TACX_API int32_t tacx_PokeInteractor_Create(void);
TACX_API int32_t tacx_PokeInteractor_SetPointTransform(int32_t interactor, tacx_Pose pose);

/* Interactables, every kind */
TACX_API int32_t tacx_Interactable_Destroy(int32_t interactable);
TACX_API int32_t tacx_Interactable_GetState(int32_t interactable, int32_t* state);
TACX_API int32_t tacx_Interactable_GetPayload(int32_t interactable, uint64_t* value);
TACX_API int32_t tacx_Interactable_SetPayload(int32_t interactable, uint64_t value);

/* Poke interactable on a surface patch */
TACX_API int32_t tacx_PokeInteractable_Create(int32_t surfacePatch);
TACX_API int32_t tacx_PokeInteractable_CreateWithConfig(int32_t surfacePatch,
                                                        const tacx_PokeInteractable_Config* config);
TACX_API int32_t tacx_PokeInteractable_GetDefaultConfig(tacx_PokeInteractable_Config* config);
TACX_API int32_t tacx_PokeInteractable_SetSurface(int32_t interactable, int32_t surfacePatch);

/* Ray interactor and ray interactable */
TACX_API int32_t tacx_RayInteractor_Create(void);
TACX_API int32_t tacx_RayInteractor_SetMaxRayLength(int32_t interactor, float length);
TACX_API int32_t tacx_RayInteractor_SetPose(int32_t interactor, tacx_Pose pose);
TACX_API int32_t tacx_RayInteractor_GetOrigin(int32_t interactor, tacx_Vector3* origin);
TACX_API int32_t tacx_RayInteractor_GetEnd(int32_t interactor, tacx_Vector3* end);
TACX_API int32_t tacx_RayInteractable_Create(int32_t pointableSurface);
TACX_API int32_t tacx_RayInteractable_SetSurface(int32_t interactable, int32_t pointableSurface);

/* Selectors */
TACX_API int32_t tacx_Selector_Create(void);
TACX_API int32_t tacx_Selector_Destroy(int32_t selector);
TACX_API int32_t tacx_Selector_Select(int32_t selector);
TACX_API int32_t tacx_Selector_Unselect(int32_t selector);

/* Pointable surfaces and surface patches */
TACX_API int32_t tacx_PointableSurface_Destroy(int32_t surface);
TACX_API int32_t tacx_PointableSurface_SetPose(int32_t surface, const tacx_Pose* pose);
TACX_API int32_t tacx_SurfacePatch_Destroy(int32_t surfacePatch);
TACX_API int32_t tacx_ClippedPlaneSurface_Create(const tacx_Pose* pose, const tacx_ClipBox* clipBoxes,
                                                 int32_t count);
TACX_API int32_t tacx_ClippedPlaneSurface_SetPose(int32_t surfacePatch, const tacx_Pose* pose);
TACX_API int32_t tacx_PointablePlane_Create(const tacx_Pose* pose, const tacx_PlaneSize* size);
TACX_API int32_t tacx_PointablePlane_GetNormal(int32_t surface, tacx_Vector3* normal);
TACX_API int32_t tacx_PointablePlane_SetSize(int32_t surface, const tacx_PlaneSize* size);
TACX_API int32_t tacx_PointableAxisAlignedBox_Create(const tacx_Vector3* centroid, const tacx_Vector3* size);
TACX_API int32_t tacx_PointableAxisAlignedBox_SetBounds(int32_t surface, const tacx_Vector3* min,
                                                        const tacx_Vector3* max);
TACX_API int32_t tacx_PointableAxisAlignedBox_SetCentroidAndSize(int32_t surface, const tacx_Vector3* centroid,
                                                                 const tacx_Vector3* size);
/* -4 when the box is registered but centroid is null. */
TACX_API int32_t tacx_PointableAxisAlignedBox_SetCentroid(int32_t surface, const tacx_Vector3* centroid);

/* Proximity fields */
TACX_API int32_t tacx_ProximityField_Destroy(int32_t field);
TACX_API int32_t tacx_BoxProximityField_Create(const tacx_Pose* pose, const tacx_Vector3* size);
TACX_API int32_t tacx_BoxProximityField_SetPose(int32_t field, const tacx_Pose* pose);
TACX_API int32_t tacx_BoxProximityField_SetSize(int32_t field, const tacx_Vector3* size);

/* Finger pinch grab: 24 joint positions per update; fingers 0 thumb to 4 little. */
TACX_API int32_t tacx_FingerPinchGrabAPI_Create(void);
TACX_API int32_t tacx_FingerPinchGrabAPI_Destroy(int32_t api);
TACX_API int32_t tacx_FingerPinchGrabAPI_UpdateHandData(int32_t api, const tacx_Vector3* jointPositions);
TACX_API int32_t tacx_FingerPinchGrabAPI_UpdateHandWristHMDData(int32_t api, const tacx_Vector3* jointPositions,
                                                               const tacx_Vector3* wrist,
                                                               const tacx_Vector3* head);
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerIsGrabbing(int32_t api, int32_t finger, bool* grabbing);
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerIsGrabbingChanged(int32_t api, int32_t finger, bool state,
                                                                   bool* changed);
TACX_API int32_t tacx_FingerPinchGrabAPI_GetCenterOffset(int32_t api, tacx_Vector3* offset);
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerGrabScore(int32_t api, int32_t finger, float* score);
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerPinchPercent(int32_t api, int32_t finger, float* percent);
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerPinchDistance(int32_t api, int32_t finger, float* distance);
TACX_API int32_t tacx_FingerPinchGrabAPI_GetPinchGrabParam(int32_t api, int32_t id, float* value);
TACX_API int32_t tacx_FingerPinchGrabAPI_SetPinchGrabParam(int32_t api, int32_t id, float value);
TACX_API int32_t tacx_FingerPinchGrabAPI_IsPinchVisibilityGood(int32_t api, bool* good);

/* Finger palm grab. Parameters: 0, 1 centre offsets (vectors), 2 grab, 3 release threshold. */
TACX_API int32_t tacx_FingerPalmGrabAPI_Create(void);
TACX_API int32_t tacx_FingerPalmGrabAPI_Destroy(int32_t api);
TACX_API int32_t tacx_FingerPalmGrabAPI_UpdateHandData(int32_t api, const tacx_HandJointPoses* hand);
TACX_API int32_t tacx_FingerPalmGrabAPI_GetFingerIsGrabbing(int32_t api, int32_t finger, bool* grabbing);
TACX_API int32_t tacx_FingerPalmGrabAPI_GetFingerIsGrabbingChanged(int32_t api, int32_t finger, bool state,
                                                                  bool* changed);
TACX_API int32_t tacx_FingerPalmGrabAPI_GetCenterOffset(int32_t api, tacx_Vector3* offset);
TACX_API int32_t tacx_FingerPalmGrabAPI_GetFingerGrabScore(int32_t api, int32_t finger, float* score);
TACX_API int32_t tacx_FingerPalmGrabAPI_GetConfigParamFloat(int32_t api, int32_t id, float* value);
TACX_API int32_t tacx_FingerPalmGrabAPI_SetConfigParamFloat(int32_t api, int32_t id, float value);
TACX_API int32_t tacx_FingerPalmGrabAPI_GetConfigParamVec3(int32_t api, int32_t id, tacx_Vector3* value);
TACX_API int32_t tacx_FingerPalmGrabAPI_SetConfigParamVec3(int32_t api, int32_t id, tacx_Vector3 value);

/* Poke visuals */
TACX_API int32_t tacx_PokeButtonVisual_Create(int32_t pokeInteractable, const tacx_Pose* basePose, float maxExtent);
TACX_API int32_t tacx_PokeButtonVisual_Destroy(int32_t visual);
TACX_API int32_t tacx_PokeButtonVisual_UpdateBasePose(int32_t visual, const tacx_Pose* basePose, float maxExtent);
TACX_API int32_t tacx_PokeButtonVisual_GetCurrentExtent(int32_t visual, float* extent);
TACX_API int32_t tacx_PokeButtonVisual_GetCurrentPose(int32_t visual, tacx_Pose* pose);
TACX_API int32_t tacx_HandPokeLimiterVisual_Create(int32_t handDataSource, int32_t pokeInteractor,
                                                   int32_t syntheticHand);
TACX_API int32_t tacx_HandPokeLimiterVisual_Destroy(int32_t visual);
TACX_API int32_t tacx_HandPokeLimiterVisual_Update(int32_t visual);

/* Usage telemetry (counted inside the process only) */
TACX_API int32_t tacx_Telemetry_SendTestData(void);
TACX_API int32_t tacx_NativeComponent_Activate(uint64_t componentId);

/* Hand data sources (1 dummy, 2 external; -2 for another type) and modifiers
 * (1 one-euro filter, 2 synthetic hand; -3 for an unknown source), one handle space. */
TACX_API int32_t tacx_DataSource_Create(int32_t type);
TACX_API int32_t tacx_DataModifier_Create(int32_t type, int32_t source);
TACX_API int32_t tacx_DataSource_Destroy(int32_t source);
TACX_API int32_t tacx_DataSource_Update(int32_t source);
TACX_API int32_t tacx_DataSource_GetData(int32_t source, tacx_HandData* data);
TACX_API int32_t tacx_ExternalHandSource_SetData(int32_t source, const tacx_HandData* data);
TACX_API int32_t tacx_DataSource_SetAttributeFloat(int32_t source, int32_t attribute, float value);

/* Direction detection */
TACX_API int32_t tacx_DirectionQuantizer_Create(const tacx_Vector3* reference, float firstThreshold,
                                                float secondThreshold);
TACX_API int32_t tacx_DirectionQuantizer_Destroy(int32_t quantizer);
TACX_API int32_t tacx_DirectionQuantizer_Update(int32_t quantizer, const tacx_Vector3* direction);
TACX_API int32_t tacx_DirectionQuantizer_GetValue(int32_t quantizer, int32_t axis, int32_t* alignment);
TACX_API int32_t tacx_DirectionRecognizer_Create(void);
TACX_API int32_t tacx_DirectionRecognizer_Destroy(int32_t recognizer);
TACX_API int32_t tacx_DirectionRecognizer_Update(int32_t recognizer, int32_t quantizer,
                                                 const tacx_DirectionRequirements* requirements);
TACX_API int32_t tacx_DirectionRecognizer_IsActive(int32_t recognizer, bool* active);

#ifdef __cplusplus
}
#endif

#endif
