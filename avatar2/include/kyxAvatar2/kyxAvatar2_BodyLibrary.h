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
 * what the library's own kyxBody_Initialize answers. */
KYXAVATAR2_API kyxBodyStatus kyxBody_Initialize(void);
/* Calls the library's kyxBody_Shutdown (every body context destroyed), unloads the
 * library and answers the library's status; 8 while none is bound. */
KYXAVATAR2_API kyxBodyStatus kyxBody_Shutdown(void);
/* Each of these forwards to the body library's function of the same name, whose
 * contract kyx_body.h states (units, records and status codes). They need no start-up of
 * the runtime and take no part in its thread check: the body library's rules hold. */
KYXAVATAR2_API const char* kyxBody_GetVersion(int32_t* major, int32_t* minor, int32_t* patch);
KYXAVATAR2_API kyxBodyStatus kyxBody_InitBodyOptions(kyxBodyOptions* options);
KYXAVATAR2_API kyxBodyStatus kyxBody_CreateContext(kyxBodyHandle* handle, const kyxBodyOptions* options);
KYXAVATAR2_API kyxBodyStatus kyxBody_DestroyContext(kyxBodyHandle handle);
KYXAVATAR2_API kyxBodyStatus kyxBody_FeedInput(kyxBodyHandle handle, int32_t kind, const void* record, uint64_t size);
KYXAVATAR2_API kyxBodyStatus kyxBody_FeedAudio(kyxBodyHandle handle, int32_t format, const void* samples,
                                               uint64_t numSamples);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetConfig(kyxBodyHandle handle, kyxBodyOptions* options);
KYXAVATAR2_API kyxBodyStatus kyxBody_Reconfigure(kyxBodyHandle handle, const kyxBodyOptions* options);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPose(kyxBodyHandle handle, kyxBodyPose* pose);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPoseV2(kyxBodyHandle handle, kyxBodyPoseV2* pose);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPoseV3(kyxBodyHandle handle, kyxBodyPoseV3* pose);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetPoseV2Ext(kyxBodyHandle handle, kyxBodyPoseV2* pose, float elapsedSeconds);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetVisemes(kyxBodyHandle handle, float* visemes, uint64_t* visemeCount,
                                                float* laughterScore);
KYXAVATAR2_API const char* kyxBody_GetStatusDescription(kyxBodyStatus status);
KYXAVATAR2_API const char* kyxBody_GetStatusOrigin(kyxBodyStatus status);
KYXAVATAR2_API kyxBodyStatus kyxBody_SendSignal(kyxBodyHandle handle, int32_t signal, int32_t first, int32_t second);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetSkeleton(kyxBodyHandle handle, kyxBodySkeleton* skeleton);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetSkeletonV2(kyxBodyHandle handle, kyxBodySkeletonV2* skeleton);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetSkeletonV3(kyxBodyHandle handle, kyxBodySkeletonV3* skeleton);
KYXAVATAR2_API const char* const* kyxBody_GetVisemeNames(uint64_t* count);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetModality(kyxBodyHandle handle, int32_t* modality);
KYXAVATAR2_API kyxBodyStatus kyxBody_SetOffset(kyxBodyHandle handle, int32_t kind, const kyxBodyTransform* offset);
KYXAVATAR2_API kyxBodyStatus kyxBody_SetCalibration(kyxBodyHandle handle, float height, float armSpan);
KYXAVATAR2_API kyxBodyStatus kyxBody_RestartTracking(kyxBodyHandle handle);
KYXAVATAR2_API kyxBodyStatus kyxBody_GetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                                   kyxBodyQuilletSyntheticPoseConfig* config);
KYXAVATAR2_API kyxBodyStatus kyxBody_SetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                                   const kyxBodyQuilletSyntheticPoseConfig* config);
KYXAVATAR2_API kyxBodyStatus kyxBody_EnableHipLock(kyxBodyHandle handle);
KYXAVATAR2_API kyxBodyStatus kyxBody_EnableHipLockWithInput(kyxBodyHandle handle, const kyxBodyTransform* transform,
                                                            uint64_t size);
KYXAVATAR2_API kyxBodyStatus kyxBody_DisableHipLock(kyxBodyHandle handle);

#ifdef __cplusplus
}
#endif

#endif
