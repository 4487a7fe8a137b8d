#pragma once

// The avatar runtime's feature states: body-tracking and lip-sync providers over the body
// library, the host's input records, behaviours, pose streams, end-effector and gaze
// targets, animation layers (defined in avatar2_feature_states.cpp and
// avatar2_tracking_states.cpp). Each enter function starts from a started runtime.
#include <cstdint>

#include "avatar2_driver.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace lifecycle::avatar2 {

// The start-up flags the feature states need: the behaviour system and the runtime rig.
inline constexpr std::uint32_t kFeatureStartFlags = (1u << 27) | (1u << 28);

// The export of that name as a typed function pointer (library names the library).
#define AVATAR2_EXPORT(name) exportOf<decltype(&name)>(library, #name)

// StepFailed naming what and the result unless it is Success.
void requireSuccess(kyxAvatar2Result result, const char* what);

void enterBodyProvider(const platform::DynamicLibrary& library);
void enterBodyProviderTracking(const platform::DynamicLibrary& library);
void enterBodyProviderAsync(const platform::DynamicLibrary& library);
void enterLipSyncProvider(const platform::DynamicLibrary& library);
void enterLipSyncProviderTracking(const platform::DynamicLibrary& library);
void enterInputProviders(const platform::DynamicLibrary& library);
void enterBehaviors(const platform::DynamicLibrary& library);
void enterBehaviorsLoading(const platform::DynamicLibrary& library);
void enterPoseStreamRecording(const platform::DynamicLibrary& library);
void enterPoseStreamPlaying(const platform::DynamicLibrary& library);
void enterEndEffectorTargets(const platform::DynamicLibrary& library);
void enterGazeTargets(const platform::DynamicLibrary& library);
void enterAnimationLayers(const platform::DynamicLibrary& library);
void enterAnimationLayersLoading(const platform::DynamicLibrary& library);

}  // namespace lifecycle::avatar2
