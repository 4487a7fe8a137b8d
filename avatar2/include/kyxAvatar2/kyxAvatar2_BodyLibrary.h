#ifndef KYXAVATAR2_BODY_LIBRARY_H
#define KYXAVATAR2_BODY_LIBRARY_H

/* The body-tracking library's flat interface, forwarded. kyxBody_Initialize loads
 * "libkyxbody.so" and binds these 31 functions; each then passes its arguments through
 * unchanged and answers what the library answers. While the library is not bound they
 * answer 8 ("Functions are not initialized"), null, or "not initialized" for the two
 * texts. kyxBody_Initialize answers 4 when the library cannot be loaded and 1 when one
 * of the functions is missing (the library is unloaded again); the reason is printed
 * on standard error. Do not call kyxBody_Shutdown while body-tracking or lip-sync
 * providers exist. Records: kyxBodyRecords.h. */

#include "kyxAvatar2_Export.h"
#include "kyxBodyRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads and binds the body library (4: not loaded, 1: a function missing), then answers
 * what the library's own kyxBody_Initialize answers; the body library's rules. */
KYXAVATAR2_API kyxBodyStatus kyxBody_Initialize(void);
/* Calls the library's kyxBody_Shutdown (every body context destroyed), unloads the
 * library and answers the library's status; 8 while none is bound; the body library's rules. */
KYXAVATAR2_API kyxBodyStatus kyxBody_Shutdown(void);
/* Each of these forwards to the body library's function of the same name, whose
 * contract kyx_body.h states (units, records and status codes). They need no start-up of
 * the runtime and take no part in its thread check: the body library's rules hold. */
KYXAVATAR2_API const char* kyxBody_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);
/* Forwards kyxBody_InitBodyOptions: fills options with the body library's defaults; 8 while
 * unbound; the body library's rules ("any thread"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_InitBodyOptions(kyxBodyOptions* options);
/* Forwards kyxBody_CreateContext: creates a body context into *handle; 8 while unbound; the body
 * library's rules ("any thread"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_CreateContext(kyxBodyHandle* handle, const kyxBodyOptions* options);
/* Forwards kyxBody_DestroyContext: destroys the context (no call on it may run); 8 while unbound;
 * the body library's rules ("any thread"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_DestroyContext(kyxBodyHandle handle);
/* Forwards kyxBody_FeedInput: hands the context this frame's three-point or hand input (kind and
 * size name the record); 8 while unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_FeedInput(kyxBodyHandle handle, int32_t kind, const void* record, uint64_t size);
/* Forwards kyxBody_FeedAudio: stages numSamples sample frames of audio for lip sync; 8 while
 * unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_FeedAudio(kyxBodyHandle handle, int32_t format, const void* samples,
                                               uint64_t numSamples);
/* Forwards kyxBody_GetConfig: copies the options the context runs with; 8 while unbound; the body
 * library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetConfig(kyxBodyHandle handle, kyxBodyOptions* options);
/* Forwards kyxBody_Reconfigure: applies new options to the context; 8 while unbound; the body
 * library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_Reconfigure(kyxBodyHandle handle, const kyxBodyOptions* options);
/* Forwards kyxBody_GetPose: runs one tracker update and writes the pose; 8 while unbound; the body
 * library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPose(kyxBodyHandle handle, kyxBodyPose* pose);
/* Forwards kyxBody_GetPoseV2: the pose as a V2 record; 8 while unbound; the body library's rules
 * ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPoseV2(kyxBodyHandle handle, kyxBodyPoseV2* pose);
/* Forwards kyxBody_GetPoseV3: the pose as a V3 record; 8 while unbound; the body library's rules
 * ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPoseV3(kyxBodyHandle handle, kyxBodyPoseV3* pose);
/* Forwards kyxBody_GetPoseV2Ext: the V2 pose extrapolated elapsedSeconds (seconds) ahead; 8 while
 * unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPoseV2Ext(kyxBodyHandle handle, kyxBodyPoseV2* pose, float elapsedSeconds);
/* Forwards kyxBody_GetVisemes: processes the staged audio into 15 viseme weights and the laughter
 * score; 8 while unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetVisemes(kyxBodyHandle handle, float* visemes, uint64_t* visemeCount,
                                                float* laughterScore);
/* Forwards kyxBody_GetStatusDescription: the constant text of a status ("not initialized" while
 * unbound); the body library's rules ("any thread"). */
KYXAVATAR2_API const char* kyxBody_GetStatusDescription(kyxBodyStatus status);
/* Forwards kyxBody_GetStatusOrigin: the origin of a status ("not initialized" while unbound); the
 * body library's rules ("any thread"). */
KYXAVATAR2_API const char* kyxBody_GetStatusOrigin(kyxBodyStatus status);
/* Forwards kyxBody_SendSignal: passes a kyxBodySignalType with two arguments to the context; 8
 * while unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_SendSignal(kyxBodyHandle handle, int32_t signal, int32_t first, int32_t second);
/* Forwards kyxBody_GetSkeleton: the tracker's skeleton as a V1 record; 8 while unbound; the body
 * library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetSkeleton(kyxBodyHandle handle, kyxBodySkeleton* skeleton);
/* Forwards kyxBody_GetSkeletonV2: the skeleton as a V2 record; 8 while unbound; the body library's
 * rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetSkeletonV2(kyxBodyHandle handle, kyxBodySkeletonV2* skeleton);
/* Forwards kyxBody_GetSkeletonV3: the skeleton as a V3 record; 8 while unbound; the body library's
 * rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetSkeletonV3(kyxBodyHandle handle, kyxBodySkeletonV3* skeleton);
/* Forwards kyxBody_GetVisemeNames: the 15 constant viseme names and their count (null while
 * unbound); the body library's rules ("any thread"). */
KYXAVATAR2_API const char* const* kyxBody_GetVisemeNames(uint64_t* count);
/* Forwards kyxBody_GetModality: the user's modality (0 sitting, 1 standing, -1 not known yet); 8
 * while unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetModality(kyxBodyHandle handle, int32_t* modality);
/* Forwards kyxBody_SetOffset: sets the offset of a kyxBodyOffsetKind; 8 while unbound; the body
 * library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_SetOffset(kyxBodyHandle handle, int32_t kind, const kyxBodyTransform* offset);
/* Forwards kyxBody_SetCalibration: a fixed calibration: height and arm span in metres; 8 while
 * unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_SetCalibration(kyxBodyHandle handle, float height, float armSpan);
/* Forwards kyxBody_RestartTracking: restarts the tracker from its rest pose; 8 while unbound; the
 * body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_RestartTracking(kyxBodyHandle handle);
/* Forwards kyxBody_GetQuilletSyntheticPoseConfig: copies the synthetic hand-pose configuration; 8
 * while unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_GetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                                   kyxBodyQuilletSyntheticPoseConfig* config);
/* Forwards kyxBody_SetQuilletSyntheticPoseConfig: replaces the synthetic hand-pose configuration; 8
 * while unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_SetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                                   const kyxBodyQuilletSyntheticPoseConfig* config);
/* Forwards kyxBody_EnableHipLock: locks the hips where they are; 8 while unbound; the body
 * library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_EnableHipLock(kyxBodyHandle handle);
/* Forwards kyxBody_EnableHipLockWithInput: locks the hips at the transform (size 40); 8 while
 * unbound; the body library's rules ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_EnableHipLockWithInput(kyxBodyHandle handle, const kyxBodyTransform* transform,
                                                            uint64_t size);
/* Forwards kyxBody_DisableHipLock: ends the hip lock; 8 while unbound; the body library's rules
 * ("one call per context"). */
KYXAVATAR2_API kyxBodyStatus kyxBody_DisableHipLock(kyxBodyHandle handle);

#ifdef __cplusplus
}
#endif

#endif
