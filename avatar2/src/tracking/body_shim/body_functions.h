#pragma once

#include "kyxAvatar2/kyxAvatar2_BodyLibrary.h"

// The body library's functions that the runtime binds, as X(name, result type,
// parameter list, argument list, answer while not bound). The binding order is
// kyxBody_Initialize, the first list, kyxBody_Shutdown, the second list; Initialize and
// Shutdown have steps of their own.
#define KYX_BODY_FUNCTIONS_BEFORE_SHUTDOWN(X)                                                                         \
  X(GetVersion, const char*, (int32_t * major, int32_t * minor, int32_t * patch), (major, minor, patch), nullptr)     \
  X(CreateContext, kyxBodyStatus, (kyxBodyHandle * handle, const kyxBodyOptions* options), (handle, options), 8u)    \
  X(DestroyContext, kyxBodyStatus, (kyxBodyHandle handle), (handle), 8u)

#define KYX_BODY_FUNCTIONS_AFTER_SHUTDOWN(X)                                                                          \
  X(FeedInput, kyxBodyStatus, (kyxBodyHandle handle, int32_t kind, const void* record, uint64_t size),               \
    (handle, kind, record, size), 8u)                                                                                \
  X(FeedAudio, kyxBodyStatus, (kyxBodyHandle handle, int32_t format, const void* samples, uint64_t numSamples),      \
    (handle, format, samples, numSamples), 8u)                                                                       \
  X(GetConfig, kyxBodyStatus, (kyxBodyHandle handle, kyxBodyOptions * options), (handle, options), 8u)               \
  X(Reconfigure, kyxBodyStatus, (kyxBodyHandle handle, const kyxBodyOptions* options), (handle, options), 8u)        \
  X(GetPose, kyxBodyStatus, (kyxBodyHandle handle, kyxBodyPose * pose), (handle, pose), 8u)                          \
  X(GetPoseV2, kyxBodyStatus, (kyxBodyHandle handle, kyxBodyPoseV2 * pose), (handle, pose), 8u)                      \
  X(GetPoseV3, kyxBodyStatus, (kyxBodyHandle handle, kyxBodyPoseV3 * pose), (handle, pose), 8u)                      \
  X(GetPoseV2Ext, kyxBodyStatus, (kyxBodyHandle handle, kyxBodyPoseV2 * pose, float elapsedSeconds),                 \
    (handle, pose, elapsedSeconds), 8u)                                                                              \
  X(GetVisemes, kyxBodyStatus, (kyxBodyHandle handle, float* visemes, uint64_t* visemeCount, float* laughterScore), \
    (handle, visemes, visemeCount, laughterScore), 8u)                                                               \
  X(GetStatusDescription, const char*, (kyxBodyStatus status), (status), "not initialized")                         \
  X(GetStatusOrigin, const char*, (kyxBodyStatus status), (status), "not initialized")                              \
  X(SendSignal, kyxBodyStatus, (kyxBodyHandle handle, int32_t signal, int32_t first, int32_t second),                \
    (handle, signal, first, second), 8u)                                                                             \
  X(GetSkeleton, kyxBodyStatus, (kyxBodyHandle handle, kyxBodySkeleton * skeleton), (handle, skeleton), 8u)          \
  X(GetSkeletonV2, kyxBodyStatus, (kyxBodyHandle handle, kyxBodySkeletonV2 * skeleton), (handle, skeleton), 8u)      \
  X(GetSkeletonV3, kyxBodyStatus, (kyxBodyHandle handle, kyxBodySkeletonV3 * skeleton), (handle, skeleton), 8u)      \
  X(GetVisemeNames, const char* const*, (uint64_t * count), (count), nullptr)                                        \
  X(InitBodyOptions, kyxBodyStatus, (kyxBodyOptions * options), (options), 8u)                                       \
  X(GetModality, kyxBodyStatus, (kyxBodyHandle handle, int32_t * modality), (handle, modality), 8u)                  \
  X(SetOffset, kyxBodyStatus, (kyxBodyHandle handle, int32_t kind, const kyxBodyTransform* offset),                  \
    (handle, kind, offset), 8u)                                                                                      \
  X(SetCalibration, kyxBodyStatus, (kyxBodyHandle handle, float height, float armSpan), (handle, height, armSpan),   \
    8u)                                                                                                              \
  X(RestartTracking, kyxBodyStatus, (kyxBodyHandle handle), (handle), 8u)                                            \
  X(GetQuilletSyntheticPoseConfig, kyxBodyStatus, (kyxBodyHandle handle, kyxBodyQuilletSyntheticPoseConfig * config),\
    (handle, config), 8u)                                                                                            \
  X(SetQuilletSyntheticPoseConfig, kyxBodyStatus,                                                                    \
    (kyxBodyHandle handle, const kyxBodyQuilletSyntheticPoseConfig* config), (handle, config), 8u)                   \
  X(EnableHipLock, kyxBodyStatus, (kyxBodyHandle handle), (handle), 8u)                                              \
  X(EnableHipLockWithInput, kyxBodyStatus, (kyxBodyHandle handle, const kyxBodyTransform* transform, uint64_t size),\
    (handle, transform, size), 8u)                                                                                   \
  X(DisableHipLock, kyxBodyStatus, (kyxBodyHandle handle), (handle), 8u)

#define KYX_BODY_FORWARDED_FUNCTIONS(X) KYX_BODY_FUNCTIONS_BEFORE_SHUTDOWN(X) KYX_BODY_FUNCTIONS_AFTER_SHUTDOWN(X)

// The runtime's own calls into the body library. They reach the bound table directly,
// whichever kyxBody_ functions the host has loaded besides.
namespace body_shim {

kyxBodyStatus Initialize();
kyxBodyStatus Shutdown();
#define KYX_BODY_DECLARE(name, result, params, args, unbound) result name params;
KYX_BODY_FORWARDED_FUNCTIONS(KYX_BODY_DECLARE)
#undef KYX_BODY_DECLARE

}  // namespace body_shim
