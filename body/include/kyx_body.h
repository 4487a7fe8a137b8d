/* libkyxbody: body tracking from a headset and two controllers or hands, and lip sync.
 *
 * Threads: the library keeps no thread of the host's. Each line below names its rule in
 * these words. Thread words: "any thread", "one call per context", "the context lock",
 * "one detector call", "no other call".
 *   - "any thread": the call may come from any thread, beside any other.
 *   - The body API (kyxBody_): creating and destroying contexts is safe from several
 *     threads at once ("any thread"); every other call on a context must not overlap
 *     another call on the same context ("one call per context"), and no context may be
 *     destroyed (kyxBody_DestroyContext, kyxBody_Shutdown) while a call on it runs. Calls
 *     on different contexts may run on different threads at the same time.
 *     kyxBody_Shutdown must not overlap any other call ("no other call").
 *   - The body-tracking interface (kyxBodyTrackingDll_): every call that names a
 *     context holds one process-wide lock while it works on it ("the context lock"), so
 *     calls on one context, or on several, may come from several threads at once: they
 *     run one after another (CreateContext builds the new context before it takes the
 *     lock, DestroyContext shuts the context down after it has let go).
 *     kyxBodyTrackingDll_Initialize and kyxBodyTrackingDll_Shutdown take no lock and
 *     must not overlap any other call ("no other call"). The modality detector takes no
 *     lock either: InitializeModalityDetector, UpdateModality and GetModality must not
 *     overlap one another ("one detector call": one thread, or a lock of the host's);
 *     they may overlap the calls on contexts.
 *
 * Errors: the body API answers a kyxBodyStatus (kyxBodyStatus_* in kyxBodyRecords.h;
 * kyxBody_GetStatusDescription and kyxBody_GetStatusOrigin name it): a handle that holds
 * no context and a null record answer 3 (kyxBodyStatus_InvalidParameter). The
 * body-tracking interface answers 0 or a kyxBodyTrackingResult_*: a handle outside 1 ..
 * 1024 or one that holds no context, and a null record, answer -2202.
 *
 * Units: the body API's transforms are in the coordinate system and units its options
 * name (kyxBodyCoordinateSystem: centimetres or metres), calibration in metres, audio
 * sample rates in hertz and audio counts in sample frames; the body-tracking interface
 * uses centimetres.
 *
 * The body API (kyxBody_) hands out body contexts by handle: each takes three-point,
 * hand-tracking and audio input and answers poses and skeletons in the coordinate
 * system its options name, and viseme weights. Its records are in kyxBodyRecords.h.
 *
 * The body-tracking interface (kyxBodyTrackingDll_) hands out contexts by handle:
 * an IK context fits a body model to the three tracked devices every frame and
 * answers a 26-joint body with a confidence; a modality context tells sitting from
 * standing; a static context answers a fixed rest pose. One process-wide modality
 * detector sits beside them. Lengths are centimetres, y is up, quaternions are
 * x, y, z, w. Call kyxBodyTrackingDll_Initialize first.
 */
#ifndef KYX_BODY_H
#define KYX_BODY_H

#include <stdbool.h>
#include <stdint.h>

#include "kyxBodyRecords.h"

#define KYX_BODY_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Results: 0 success, else one of these. */
enum {
  kyxBodyTrackingResult_Success = 0,
  kyxBodyTrackingResult_UpdateFailed = -2200,     /* no pose this frame, or the context failed */
  kyxBodyTrackingResult_NoFreeSlot = -2201,
  kyxBodyTrackingResult_InvalidArgument = -2202,  /* bad handle, empty slot, null pointer, unreadable configuration */
  kyxBodyTrackingResult_NotInitialized = -2206,   /* also: tracker not ready, no detector, calibration failed */
  kyxBodyTrackingResult_CalibrationRefused = -2207
};

/* Context types. */
enum { kyxBodyTrackingContext_IK = 0, kyxBodyTrackingContext_Modality = 1, kyxBodyTrackingContext_StaticBaseline = 2 };

/* Modalities. */
enum { kyxBodyTrackingModality_Sitting = 0, kyxBodyTrackingModality_Standing = 1, kyxBodyTrackingModality_Unknown = 2 };

/* Handles run from 1 to 1024. */
typedef int32_t kyxBodyTrackingHandle;

/* One tracked device (32 bytes); status 0 not tracked, 1 inferred, 2 tracked. */
typedef struct kyxBodyTrackedPose {
  float position[3];
  float orientation[4];
  int32_t status;
} kyxBodyTrackedPose;

/* The per-frame input (96 bytes): headset, left and right controller or hand. */
typedef struct kyxBodyTrackingInput {
  kyxBodyTrackedPose head;
  kyxBodyTrackedPose leftHand;
  kyxBodyTrackedPose rightHand;
} kyxBodyTrackingInput;

/* One output joint (32 bytes); status 2 from a solve or a static pose, 0 after a failed solve. */
typedef struct kyxBodyOutputJoint {
  float position[3];
  float orientation[4];
  int32_t status;
} kyxBodyOutputJoint;

/* The joints of kyxBodyPoseOutput: the tracker's 26 body joints. The full-body
   numbering of the body API's records (kyxBodyFullBodyPose) starts with the same 26 and
   V2's (kyxBodyPoseV2) with the first 20; V1 and V3 number them otherwise (a V3 pose's
   joint 19 is its left wrist): see the numberings in kyxBodyRecords.h. */
enum {
  kyxBodyJoint_Root = 0, kyxBodyJoint_Hips = 1, kyxBodyJoint_Spine0 = 2, kyxBodyJoint_Spine1 = 3,
  kyxBodyJoint_Spine2 = 4, kyxBodyJoint_Spine3 = 5, kyxBodyJoint_Neck = 6, kyxBodyJoint_Head = 7,
  kyxBodyJoint_LeftShoulder = 8, kyxBodyJoint_LeftScapula = 9, kyxBodyJoint_LeftArm = 10,
  kyxBodyJoint_LeftForearm = 11, kyxBodyJoint_LeftWristTwist = 12, kyxBodyJoint_LeftWrist = 13,
  kyxBodyJoint_RightShoulder = 14, kyxBodyJoint_RightScapula = 15, kyxBodyJoint_RightArm = 16,
  kyxBodyJoint_RightForearm = 17, kyxBodyJoint_RightWristTwist = 18, kyxBodyJoint_RightWrist = 19,
  kyxBodyJoint_LeftUpLeg = 20, kyxBodyJoint_LeftLeg = 21, kyxBodyJoint_LeftFoot = 22,
  kyxBodyJoint_RightUpLeg = 23, kyxBodyJoint_RightLeg = 24, kyxBodyJoint_RightFoot = 25,
  kyxBodyJoint_Count = 26
};

/* The per-frame output (844 bytes). The first word is the caller's; it is never written.
   cause: what limited the confidence, 0 joint limits, 1 body collision, 2 pose prior, 3 no solve. */
typedef struct kyxBodyPoseOutput {
  int32_t callerWord;
  kyxBodyOutputJoint joints[26];
  float confidence;
  int32_t cause;
} kyxBodyPoseOutput;

/* The calibration (856 bytes). mode: 0 none, 1 T-pose in progress, 2 fixed, 3 automatic;
   status: 0 ok, 1 aborted on invalid inputs, 2 not enough measurements. */
typedef struct kyxBodyCalibInfo {
  int32_t mode;
  int32_t status;
  float bodyHeight;
  float wingspan;
  float userHeight;
  kyxBodyOutputJoint restPose[26];
  int32_t calibrationCount;
} kyxBodyCalibInfo;

/* A pose (28 bytes): position, then orientation. Also the transform from the
   tracker's space into the caller's tracking space. */
typedef struct kyxBodyTrackingTransform {
  float position[3];
  float orientation[4];
} kyxBodyTrackingTransform;

/* Starts the body-tracking interface; 0. Call it before any other kyxBodyTrackingDll_ call
   (CreateContext and InitializeModalityDetector answer -2206 before it); no other call. */
KYX_BODY_API int32_t kyxBodyTrackingDll_Initialize(void);
/* Destroys every context; the modality detector stays; no other call. */
KYX_BODY_API void kyxBodyTrackingDll_Shutdown(void);
/* "0.1.0", with 0, 1 and 0 written through the pointers, any of which may be null; any
   thread. */
KYX_BODY_API const char* kyxBodyTrackingDll_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);

/* Creates a context of the type into *handle. configuration (IK contexts only): "" for
   the defaults, "PRESET:1" or "PRESET:2" for a preset, anything else the UTF-8 path of
   a JSON configuration file. -2206 before Initialize, -2202 for a null handle, an
   unknown type or a configuration that cannot be read, -2201 when 1024 contexts exist;
   the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_CreateContext(kyxBodyTrackingHandle* handle, int32_t type, const char* configuration);
/* Destroys the context; -2202 for a handle that holds none; the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_DestroyContext(kyxBodyTrackingHandle handle);
/* Resets the context to its start; reserved must not be null (-2202); it is not read;
   the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_ResetContext(kyxBodyTrackingHandle handle, const void* reserved);
/* Replaces the context behind the handle by a new one of the type (default
   configuration); -2202 for a null reserved or an unknown type; the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_ResetContextProvider(kyxBodyTrackingHandle handle, int32_t type, const void* reserved);
/* Passes a signal with two arguments to the context; it answers; the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_SendSignal(kyxBodyTrackingHandle handle, int32_t a, int32_t b, int32_t c);
/* One frame: 0 with a pose, -2200 when the solve failed (the output then holds the rest
   pose); -2202 for a null input or output; the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_Update(kyxBodyTrackingHandle handle, const kyxBodyTrackingInput* input, bool flag,
                                               kyxBodyPoseOutput* output);
/* As Update, with the output moved into tracking space by the transform (not null:
   -2202); the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_UpdateEx(kyxBodyTrackingHandle handle, const kyxBodyTrackingInput* input, bool flag,
                                                 const kyxBodyTrackingTransform* trackingSpace, kyxBodyPoseOutput* output);
/* Starts a calibration from the pose (a T-pose unless automatic calibration is on); -2206
   when refused, -2202 for a null input; the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_CalibrateBodyScale(kyxBodyTrackingHandle handle, const kyxBodyTrackingInput* input);
/* The context's calibration state, heights in centimetres; -2202 for a null info; the
   context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_GetBodyCalibInfo(kyxBodyTrackingHandle handle, kyxBodyCalibInfo* info);
/* Makes the process-wide modality detector (again: a new one); modelPath is not used by
   the built-in detector; -2206 before Initialize; one detector call. */
KYX_BODY_API int32_t kyxBodyTrackingDll_InitializeModalityDetector(const char* modelPath);
/* Feeds one frame to the process-wide modality detector; -2200 when it refused the frame,
   -2202 for a null input, -2206 before InitializeModalityDetector; one detector call. */
KYX_BODY_API int32_t kyxBodyTrackingDll_UpdateModality(const kyxBodyTrackingInput* input);
/* The detector's answer (kyxBodyTrackingModality_*) into *modality; -2202 for a null
   modality, -2206 before InitializeModalityDetector; one detector call. */
KYX_BODY_API int32_t kyxBodyTrackingDll_GetModality(int32_t* modality);
/* kind 0 headset, 1 left, 2 right device, 5 the neutral offset: the device relative to its
   joint; -2202 for a null offset, the context's answer for another kind; the context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_SetOffset(kyxBodyTrackingHandle handle, int32_t kind, const kyxBodyTrackingTransform* offset);
/* A fixed calibration: height and wingspan in centimetres; -2207 when refused; the
   context lock. */
KYX_BODY_API int32_t kyxBodyTrackingDll_SetCalibration(kyxBodyTrackingHandle handle, float height, float wingspan);

/* The body API. */

/* "2.0.0", with 2, 0 and 0 written through the pointers, any of which may be null; any
   thread. */
KYX_BODY_API const char* kyxBody_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);
/* Starts the body API: it has nothing to start, and answers 0; any thread. */
KYX_BODY_API kyxBodyStatus kyxBody_Initialize(void);
/* The origin of the status' high 16 bits: "KYXBody", "BodyTracking", "LipSync",
   "HandTracking" or, for any other, "Unrecognized status code"; constant texts; any
   thread. */
KYX_BODY_API const char* kyxBody_GetStatusOrigin(kyxBodyStatus status);
/* The constant text of the status' low 16 bits; any thread. */
KYX_BODY_API const char* kyxBody_GetStatusDescription(kyxBodyStatus status);
/* Destroys every body context; 0; no other call. */
KYX_BODY_API kyxBodyStatus kyxBody_Shutdown(void);

/* Fills the defaults: no lip sync, no body tracking, coordinate system 0, 48000 Hz,
   512 frames, no automatic calibration. configPath is left as it is: set it yourself,
   NULL for the built-in configuration, or a record on the stack hands the library
   whatever its bytes held as a file name. 3 for a null options; any thread. */
KYX_BODY_API kyxBodyStatus kyxBody_InitBodyOptions(kyxBodyOptions* options);
/* A context with the options: 0 with the handle written; 2 when 1024 contexts exist, 3
   for a null argument or a coordinate system outside 0 .. 3, else what setting up lip
   sync or body tracking answered; any thread. */
KYX_BODY_API kyxBodyStatus kyxBody_CreateContext(kyxBodyHandle* handle, const kyxBodyOptions* options);
/* Destroys the context; 3 for a handle that holds none; any thread, but no call on the
   context may still run. */
KYX_BODY_API kyxBodyStatus kyxBody_DestroyContext(kyxBodyHandle handle);
/* The options the context runs with into *options; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetConfig(kyxBodyHandle handle, kyxBodyOptions* options);
/* Applies the options: lip sync, once set up, cannot change type (1); body tracking
   likewise; 3 for a coordinate system outside 0 .. 3; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_Reconfigure(kyxBodyHandle handle, const kyxBodyOptions* options);

/* Takes this frame's input: kind 0, kyxBodyThreePointInput (156 bytes); kind 1,
   kyxBodyHandTrackingInput (676 bytes); 3 for another kind or size, or a head at the
   origin marked valid; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_FeedInput(kyxBodyHandle handle, int32_t kind, const void* record, uint64_t size);
/* Stages numSamples sample frames of audio (kyxLipSyncAudioDataType; a stereo frame is
   two interleaved values), up to 65536 bytes, for the next GetVisemes; 0x20003 above,
   0x20008 without lip sync; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_FeedAudio(kyxBodyHandle handle, int32_t format, const void* samples,
                                             uint64_t numSamples);
/* Processes the staged audio: 15 weights (visemeCount at least 15 in, 15 out) and the
   laughter score; 3 for a null pointer; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetVisemes(kyxBodyHandle handle, float* visemes, uint64_t* visemeCount,
                                              float* laughterScore);
/* The 15 constant viseme names in the order of the weights, their count through count
   (which may be null); any thread. */
KYX_BODY_API const char* const* kyxBody_GetVisemeNames(uint64_t* count);
/* kyxBodySignalType; 5 calibrates the body from the current input; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_SendSignal(kyxBodyHandle handle, int32_t signal, int32_t first, int32_t second);

/* One tracker update per request; 8 while body tracking is off, 3 for a null pose; one
   call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetPose(kyxBodyHandle handle, kyxBodyPose* pose);
/* The same pose in the record of each version, as kyxBody_GetPose. The Full-body forms
   answer every joint of the full-body skeleton. */

/* The pose as a V2 record, as kyxBody_GetPose; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetPoseV2(kyxBodyHandle handle, kyxBodyPoseV2* pose);
/* The V2 pose extrapolated elapsedSeconds ahead, as kyxBody_GetPose; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetPoseV2Ext(kyxBodyHandle handle, kyxBodyPoseV2* pose, float elapsedSeconds);
/* The pose as a V3 record, as kyxBody_GetPose; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetPoseV3(kyxBodyHandle handle, kyxBodyPoseV3* pose);
/* The full-body pose, as kyxBody_GetPose; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetFullBodyPose(kyxBodyHandle handle, kyxBodyFullBodyPose* pose);
/* The tracker's skeleton (joints, parents and rest pose) in the record of each version;
   8 while body tracking is off, 3 for a null record. */

/* The skeleton as a V1 record; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetSkeleton(kyxBodyHandle handle, kyxBodySkeleton* skeleton);
/* The skeleton as a V2 record; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetSkeletonV2(kyxBodyHandle handle, kyxBodySkeletonV2* skeleton);
/* The skeleton as a V3 record; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetSkeletonV3(kyxBodyHandle handle, kyxBodySkeletonV3* skeleton);
/* The full-body skeleton; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetFullBodySkeleton(kyxBodyHandle handle, kyxBodyFullBodySkeleton* skeleton);
/* The user's modality into *modality: 0 sitting, 1 standing, -1 not known yet; 3 for a
   null modality; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetModality(kyxBodyHandle handle, int32_t* modality);

/* Sets the offset of the kind (kyxBodyOffsetKind); 3 for a null offset; one call per
   context. */
KYX_BODY_API kyxBodyStatus kyxBody_SetOffset(kyxBodyHandle handle, int32_t kind, const kyxBodyTransform* offset);
/* A fixed calibration: body height and arm span in metres; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_SetCalibration(kyxBodyHandle handle, float height, float armSpan);
/* Restarts the tracker from its rest pose; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_RestartTracking(kyxBodyHandle handle);
/* Locks the hips where they are until DisableHipLock; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_EnableHipLock(kyxBodyHandle handle);
/* Locks the hips at the transform; size must be 40 (3 otherwise, and for a null
   transform); one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_EnableHipLockWithInput(kyxBodyHandle handle, const kyxBodyTransform* transform,
                                                          uint64_t size);
/* Ends the hip lock; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_DisableHipLock(kyxBodyHandle handle);

/* Both flags below start on; a bad handle reads true. */

/* Whether the arm aiming is on (each shoulder and forearm of a pose turned to point at
   its next joint); one call per context. */
KYX_BODY_API bool kyxBody_GetQuorvexMode(kyxBodyHandle handle);
/* Turns the arm aiming on or off; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_SetQuorvexMode(kyxBodyHandle handle, bool enabled);
/* Whether synthetic hand poses are on; one call per context. */
KYX_BODY_API bool kyxBody_IsQuilletSyntheticPoseEnabled(kyxBodyHandle handle);
/* Turns synthetic hand poses on or off; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_SetQuilletSyntheticPoseEnabled(kyxBodyHandle handle, bool enabled);
/* The synthetic hand-pose configuration; config->size must be at least 88 (3 otherwise,
   and for a null config); it is written as 88; one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_GetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                                 kyxBodyQuilletSyntheticPoseConfig* config);
/* Replaces the synthetic hand-pose configuration; config->size at least 88 (3 otherwise,
   and for a null config); one call per context. */
KYX_BODY_API kyxBodyStatus kyxBody_SetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                                 const kyxBodyQuilletSyntheticPoseConfig* config);

#ifdef __cplusplus
}
#endif

#endif /* KYX_BODY_H */
