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
 * quaternions; the direction quantizer's thresholds are angles in degrees.
 *
 * Threads: nothing is locked. Call every function from one thread at a time (the host's
 * update thread); objects and their registries are not safe for concurrent calls. Each
 * line below names its rule. Thread words: "the update thread", "any thread".
 * The only thread of the library's own is the usage-count telemetry: the first recorded
 * use starts it (tacx_DataModifier_Create of a modifier, tacx_Telemetry_SendTestData,
 * tacx_NativeComponent_Activate of a known component), it wakes once a minute to count
 * the uses inside the process, and it runs until the process ends: no call stops it. */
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
/* Points *version at the library's constant version text; -1 for a null pointer; any
 * thread. */
TACX_API int32_t tacx_Common_GetVersion(const char** version);
/* Replaces the log callback (null: none) and calls it once, at level 5 on the calling
 * thread, with "NativeLog: connection established!"; nothing else is logged to it; the
 * update thread. */
TACX_API void tacx_SetNativeLogCallback(tacx_NativeLogCallback callback);

/* Interactors, every kind. States: 0 Normal, 1 Hover, 2 Select, 3 Disabled. */
/* Destroys the interactor; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_Interactor_Destroy(int32_t interactor);
/* Runs one update of the interactor against the registered interactables (hover, select,
 * state); -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_Interactor_Update(int32_t interactor);
/* Gives the interactor the selector that drives its select; an unknown selector handle
 * removes its selector (0); -1 for an interactor unknown or without a selector; the
 * update thread. */
TACX_API int32_t tacx_Interactor_SetSelector(int32_t interactor, int32_t selector);
/* The interactor's state (0 to 3 above) into *state; -1 for an unknown handle or a null
 * state; the update thread. */
TACX_API int32_t tacx_Interactor_GetState(int32_t interactor, int32_t* state);
/* The handle of the interactable the interactor hovers or selects; -1 for none or an
 * unknown handle; the update thread. */
TACX_API int32_t tacx_Interactor_GetInteractable(int32_t interactor);
/* The host's payload value set last into *value; -1 for an unknown handle, a null value
 * or no payload; the update thread. */
TACX_API int32_t tacx_Interactor_GetPayload(int32_t interactor, uint64_t* value);
/* Attaches a host value (never read by the library); -1 for an unknown handle or value
 * 0; the update thread. */
TACX_API int32_t tacx_Interactor_SetPayload(int32_t interactor, uint64_t value);

/* Poke interactor */
/* A poke interactor's handle; -1 when memory is short; the update thread. */
TACX_API int32_t tacx_PokeInteractor_Create(void);
/* Moves the poke point (the fingertip) to the pose; -1 for a handle that is no poke
 * interactor; the update thread. */
TACX_API int32_t tacx_PokeInteractor_SetPointTransform(int32_t interactor, tacx_Pose pose);

/* Interactables, every kind */
/* Destroys the interactable; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_Interactable_Destroy(int32_t interactable);
/* The interactable's state (0 to 3, as the interactors') into *state; -1 for an unknown
 * handle or a null state; the update thread. */
TACX_API int32_t tacx_Interactable_GetState(int32_t interactable, int32_t* state);
/* The host's payload value set last into *value; -1 for an unknown handle, a null value
 * or no payload; the update thread. */
TACX_API int32_t tacx_Interactable_GetPayload(int32_t interactable, uint64_t* value);
/* Attaches a host value (never read by the library); -1 for an unknown handle or value
 * 0; the update thread. */
TACX_API int32_t tacx_Interactable_SetPayload(int32_t interactable, uint64_t value);

/* Poke interactable on a surface patch */
/* A poke interactable on the patch with the default configuration; -1 for an unknown
 * patch; the update thread. */
TACX_API int32_t tacx_PokeInteractable_Create(int32_t surfacePatch);
/* A poke interactable on the patch with the configuration (null: the defaults); -1 for
 * an unknown patch; the update thread. */
TACX_API int32_t tacx_PokeInteractable_CreateWithConfig(int32_t surfacePatch,
                                                        const tacx_PokeInteractable_Config* config);
/* Writes the default configuration (lengths in metres, the ease duration in seconds);
 * -1 for a null config; the update thread. */
TACX_API int32_t tacx_PokeInteractable_GetDefaultConfig(tacx_PokeInteractable_Config* config);
/* Moves the poke interactable to another patch; -1 for a handle that is no poke
 * interactable or an unknown patch; the update thread. */
TACX_API int32_t tacx_PokeInteractable_SetSurface(int32_t interactable, int32_t surfacePatch);

/* Ray interactor and ray interactable */
/* A ray interactor's handle; -1 when memory is short; the update thread. */
TACX_API int32_t tacx_RayInteractor_Create(void);
/* The longest ray, in the host's length unit; -1 for a handle that is no ray interactor;
 * the update thread. */
TACX_API int32_t tacx_RayInteractor_SetMaxRayLength(int32_t interactor, float length);
/* The ray starts at the pose's position along its forward axis; -1 for a handle that is
 * no ray interactor; the update thread. */
TACX_API int32_t tacx_RayInteractor_SetPose(int32_t interactor, tacx_Pose pose);
/* The ray's start into *origin; -1 for a handle that is no ray interactor or a null
 * origin; the update thread. */
TACX_API int32_t tacx_RayInteractor_GetOrigin(int32_t interactor, tacx_Vector3* origin);
/* The ray's end (its hit, or its full length) into *end; -1 for a handle that is no ray
 * interactor or a null end; the update thread. */
TACX_API int32_t tacx_RayInteractor_GetEnd(int32_t interactor, tacx_Vector3* end);
/* A ray interactable on the pointable surface; -1 for an unknown surface; the update
 * thread. */
TACX_API int32_t tacx_RayInteractable_Create(int32_t pointableSurface);
/* Moves the ray interactable to another surface; -1 for a handle that is no ray
 * interactable or an unknown surface; the update thread. */
TACX_API int32_t tacx_RayInteractable_SetSurface(int32_t interactable, int32_t pointableSurface);

/* Selectors */
/* A selector's handle (the host's select input for interactors); -1 when memory is
 * short; the update thread. */
TACX_API int32_t tacx_Selector_Create(void);
/* Destroys the selector; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_Selector_Destroy(int32_t selector);
/* Presses the selector: its interactors select at their next update; -1 for an unknown
 * handle; the update thread. */
TACX_API int32_t tacx_Selector_Select(int32_t selector);
/* Releases the selector; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_Selector_Unselect(int32_t selector);

/* Pointable surfaces and surface patches */
/* Destroys the pointable surface (plane or box); -1 for an unknown handle; the update
 * thread. */
TACX_API int32_t tacx_PointableSurface_Destroy(int32_t surface);
/* Moves a pointable plane to the pose; -1 for a handle that is no plane (a box too) or a
 * null pose; the update thread. */
TACX_API int32_t tacx_PointableSurface_SetPose(int32_t surface, const tacx_Pose* pose);
/* Destroys the surface patch; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_SurfacePatch_Destroy(int32_t surfacePatch);
/* A surface patch: a plane at the pose (100 by 100 half extents) clipped to the count
 * boxes, whose records are copied; -1 for a null pose, a negative count or null boxes
 * with a count above 0; the update thread. */
TACX_API int32_t tacx_ClippedPlaneSurface_Create(const tacx_Pose* pose, const tacx_ClipBox* clipBoxes,
                                                 int32_t count);
/* Moves the clipped plane, with its boxes, to the pose; -1 for a handle that is no
 * clipped plane or a null pose; the update thread. */
TACX_API int32_t tacx_ClippedPlaneSurface_SetPose(int32_t surfacePatch, const tacx_Pose* pose);
/* A pointable plane at the pose (null: the identity) with the half extents (null: 0 by
 * 0); -1 when memory is short; the update thread. */
TACX_API int32_t tacx_PointablePlane_Create(const tacx_Pose* pose, const tacx_PlaneSize* size);
/* The plane's normal into *normal; -1 for a handle that is no plane or a null normal;
 * the update thread. */
TACX_API int32_t tacx_PointablePlane_GetNormal(int32_t surface, tacx_Vector3* normal);
/* New half extents of the plane; -1 for a handle that is no plane or a null size; the
 * update thread. */
TACX_API int32_t tacx_PointablePlane_SetSize(int32_t surface, const tacx_PlaneSize* size);
/* A pointable box at the centroid (null: the origin) with the full edge lengths (null: 0);
 * -1 when memory is short; the update thread. */
TACX_API int32_t tacx_PointableAxisAlignedBox_Create(const tacx_Vector3* centroid, const tacx_Vector3* size);
/* New corners of the box (sorted per axis); a null corner keeps that corner; -1 for a
 * handle that is no box; the update thread. */
TACX_API int32_t tacx_PointableAxisAlignedBox_SetBounds(int32_t surface, const tacx_Vector3* min,
                                                        const tacx_Vector3* max);
/* A new centroid and edge lengths of the box; a null one keeps that value; -1 for a
 * handle that is no box; the update thread. */
TACX_API int32_t tacx_PointableAxisAlignedBox_SetCentroidAndSize(int32_t surface, const tacx_Vector3* centroid,
                                                                 const tacx_Vector3* size);
/* A new centroid of the box; -1 for a handle that is no box, -4 when the box is
 * registered but centroid is null; the update thread. */
TACX_API int32_t tacx_PointableAxisAlignedBox_SetCentroid(int32_t surface, const tacx_Vector3* centroid);

/* Proximity fields */
/* Destroys the proximity field; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_ProximityField_Destroy(int32_t field);
/* A box proximity field at the pose with the full edge lengths; -1 for a null argument;
 * the update thread. */
TACX_API int32_t tacx_BoxProximityField_Create(const tacx_Pose* pose, const tacx_Vector3* size);
/* Moves the box field to the pose; -1 for a handle that is no box field or a null pose;
 * the update thread. */
TACX_API int32_t tacx_BoxProximityField_SetPose(int32_t field, const tacx_Pose* pose);
/* New edge lengths of the box field; -1 for a handle that is no box field or a null
 * size; the update thread. */
TACX_API int32_t tacx_BoxProximityField_SetSize(int32_t field, const tacx_Vector3* size);

/* Finger pinch grab: 24 joint positions per update; fingers 0 thumb to 4 little. The
 * finger getters take -1 (no finger: false or 0) to 4 and answer -1 for another finger,
 * an unknown handle or a null output. */

/* A pinch grab's handle; -1 when memory is short; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_Create(void);
/* Destroys the pinch grab; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_Destroy(int32_t api);
/* One frame of the hand: 24 joint positions; -1 for an unknown handle or null joints;
 * the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_UpdateHandData(int32_t api, const tacx_Vector3* jointPositions);
/* One frame with the wrist and head positions too (either may be null: not known); -1
 * for an unknown handle or null joints; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_UpdateHandWristHMDData(int32_t api, const tacx_Vector3* jointPositions,
                                                               const tacx_Vector3* wrist,
                                                               const tacx_Vector3* head);
/* Whether the finger pinches now; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerIsGrabbing(int32_t api, int32_t finger, bool* grabbing);
/* Whether the finger's pinch changed at the last update into the given state; the update
 * thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerIsGrabbingChanged(int32_t api, int32_t finger, bool state,
                                                                   bool* changed);
/* The pinch centre: the tip of the best-scoring finger, or the thumb's; -1 for an unknown
 * handle or a null offset; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_GetCenterOffset(int32_t api, tacx_Vector3* offset);
/* The finger's grab score, 0 to 1; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerGrabScore(int32_t api, int32_t finger, float* score);
/* How far the finger's pinch is closed, 0 to 1; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerPinchPercent(int32_t api, int32_t finger, float* percent);
/* The distance from the finger's tip to the thumb's, in the host's length unit; the
 * update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_GetFingerPinchDistance(int32_t api, int32_t finger, float* distance);
/* Parameter id 0 to 10 into *value; -1 for another id, an unknown handle or a null
 * value; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_GetPinchGrabParam(int32_t api, int32_t id, float* value);
/* Sets parameter id 0 to 10; another id is ignored (0); -1 for an unknown handle; the
 * update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_SetPinchGrabParam(int32_t api, int32_t id, float value);
/* Whether the hand is seen well enough to pinch; -1 for an unknown handle or a null
 * good; the update thread. */
TACX_API int32_t tacx_FingerPinchGrabAPI_IsPinchVisibilityGood(int32_t api, bool* good);

/* Finger palm grab. Parameters: 0, 1 centre offsets (vectors), 2 grab, 3 release threshold.
 * The finger getters answer false or 0 for a finger outside 0 to 4, and -1 for an
 * unknown handle or a null output. */

/* A palm grab's handle; -1 when memory is short; the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_Create(void);
/* Destroys the palm grab; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_Destroy(int32_t api);
/* One frame of the hand's joint poses; null: the hand is not tracked this frame; -1 for
 * an unknown handle; the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_UpdateHandData(int32_t api, const tacx_HandJointPoses* hand);
/* Whether the finger grabs now; the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_GetFingerIsGrabbing(int32_t api, int32_t finger, bool* grabbing);
/* Whether the finger's grab changed at the last update into the given state; the update
 * thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_GetFingerIsGrabbingChanged(int32_t api, int32_t finger, bool state,
                                                                  bool* changed);
/* The grab centre into *offset (mirrored); the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_GetCenterOffset(int32_t api, tacx_Vector3* offset);
/* The finger's grab score, 0 to 1; the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_GetFingerGrabScore(int32_t api, int32_t finger, float* score);
/* Threshold parameter 2 or 3 into *value; -1 for another id, an unknown handle or a null
 * value; the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_GetConfigParamFloat(int32_t api, int32_t id, float* value);
/* Sets threshold parameter 2 or 3; -1 for another id or an unknown handle; the update
 * thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_SetConfigParamFloat(int32_t api, int32_t id, float value);
/* Offset parameter 0 or 1 into *value, not mirrored; -1 for another id, an unknown
 * handle or a null value; the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_GetConfigParamVec3(int32_t api, int32_t id, tacx_Vector3* value);
/* Sets offset parameter 0 or 1, not mirrored; -1 for another id or an unknown handle;
 * the update thread. */
TACX_API int32_t tacx_FingerPalmGrabAPI_SetConfigParamVec3(int32_t api, int32_t id, tacx_Vector3 value);

/* Poke visuals */
/* A button that follows the poke interactable's press, from the base pose down to
 * maxExtent (the host's length unit); -1 for a handle that is no poke interactable, a
 * null pose or a negative extent; the update thread. */
TACX_API int32_t tacx_PokeButtonVisual_Create(int32_t pokeInteractable, const tacx_Pose* basePose, float maxExtent);
/* Destroys the button visual; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_PokeButtonVisual_Destroy(int32_t visual);
/* A new base pose and extent; -1 for an unknown handle or a null pose; the update thread. */
TACX_API int32_t tacx_PokeButtonVisual_UpdateBasePose(int32_t visual, const tacx_Pose* basePose, float maxExtent);
/* How far the button stands out now into *extent; -1 for an unknown handle or a null
 * extent; the update thread. */
TACX_API int32_t tacx_PokeButtonVisual_GetCurrentExtent(int32_t visual, float* extent);
/* The button's pose now into *pose; -1 for an unknown handle or a null pose; the update
 * thread. */
TACX_API int32_t tacx_PokeButtonVisual_GetCurrentPose(int32_t visual, tacx_Pose* pose);
/* Keeps the synthetic hand from passing through what the poke interactor presses; the
 * data source may be unknown (none); -1 for a handle that is no poke interactor or no
 * synthetic hand; the update thread. */
TACX_API int32_t tacx_HandPokeLimiterVisual_Create(int32_t handDataSource, int32_t pokeInteractor,
                                                   int32_t syntheticHand);
/* Destroys the limiter; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_HandPokeLimiterVisual_Destroy(int32_t visual);
/* Runs one update of the limiter; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_HandPokeLimiterVisual_Update(int32_t visual);

/* Usage telemetry (counted inside the process only) */
/* Records one use of "handgrab_count" (starts the telemetry thread); -1 when it could not
 * be recorded; the update thread. */
TACX_API int32_t tacx_Telemetry_SendTestData(void);
/* Records one use of the component with the 64-bit id (starts the telemetry thread); -1
 * for an id the library does not count; the update thread. */
TACX_API int32_t tacx_NativeComponent_Activate(uint64_t componentId);

/* Hand data sources (1 dummy, 2 external; -2 for another type) and modifiers
 * (1 one-euro filter, 2 synthetic hand; -3 for an unknown source), one handle space. */
/* A hand data source of the type; -2 for another type but 0, -1 for type 0; the update
 * thread. */
TACX_API int32_t tacx_DataSource_Create(int32_t type);
/* A modifier of the type over the source, in the sources' handle space; records a
 * feature use (starts the telemetry thread); -3 for an unknown source, -1 for another
 * type; the update thread. */
TACX_API int32_t tacx_DataModifier_Create(int32_t type, int32_t source);
/* Destroys the source or modifier; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_DataSource_Destroy(int32_t source);
/* Takes this frame's data (a modifier from its source); -1 for an unknown handle; the
 * update thread. */
TACX_API int32_t tacx_DataSource_Update(int32_t source);
/* The source's hand data into *data; -1 for an unknown handle or a null data; the update
 * thread. */
TACX_API int32_t tacx_DataSource_GetData(int32_t source, tacx_HandData* data);
/* The hand data an external source answers from now on; -1 for a handle that is no
 * external source or a null data; the update thread. */
TACX_API int32_t tacx_ExternalHandSource_SetData(int32_t source, const tacx_HandData* data);
/* Sets a float attribute of the source (the one-euro filter's parameters); -1 for an
 * unknown handle or an attribute the source does not have (every other source); the
 * update thread. */
TACX_API int32_t tacx_DataSource_SetAttributeFloat(int32_t source, int32_t attribute, float value);

/* Direction detection */
/* A quantizer of directions against the reference (null: the zero vector). Axis 0 is the
 * angle to the reference in degrees; its alignment is 1 below firstThreshold, 2 from it,
 * 3 from secondThreshold (a zero direction reads as 90 degrees), and 0 for a direction
 * that is not a number; -1 when memory is short; the update thread. */
TACX_API int32_t tacx_DirectionQuantizer_Create(const tacx_Vector3* reference, float firstThreshold,
                                                float secondThreshold);
/* Destroys the quantizer; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_DirectionQuantizer_Destroy(int32_t quantizer);
/* Quantizes this frame's direction; -1 for an unknown handle or a null direction; the
 * update thread. */
TACX_API int32_t tacx_DirectionQuantizer_Update(int32_t quantizer, const tacx_Vector3* direction);
/* The alignment of the axis into *alignment; -1 for an unknown handle, a null alignment
 * or an axis without a value; the update thread. */
TACX_API int32_t tacx_DirectionQuantizer_GetValue(int32_t quantizer, int32_t axis, int32_t* alignment);
/* A recognizer's handle; -1 when memory is short; the update thread. */
TACX_API int32_t tacx_DirectionRecognizer_Create(void);
/* Destroys the recognizer; -1 for an unknown handle; the update thread. */
TACX_API int32_t tacx_DirectionRecognizer_Destroy(int32_t recognizer);
/* Checks the quantizer's alignments against the requirements (read during the call):
 * the recognizer is active when every required axis has its alignment. 0 once checked;
 * -1, inactive, when the quantizer has no value for a required axis; -1 for an unknown
 * handle, a null requirements record or null requirements with a count above 0; the
 * update thread. */
TACX_API int32_t tacx_DirectionRecognizer_Update(int32_t recognizer, int32_t quantizer,
                                                 const tacx_DirectionRequirements* requirements);
/* Whether the last update met its requirements; -1 for an unknown handle or a null
 * active; the update thread. */
TACX_API int32_t tacx_DirectionRecognizer_IsActive(int32_t recognizer, bool* active);

#ifdef __cplusplus
}
#endif

#endif
