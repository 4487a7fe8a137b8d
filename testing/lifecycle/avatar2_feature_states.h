#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "library_driver.h"

// The avatar runtime's feature states: body-tracking and lip-sync providers over the body
// library, the host's input records, behaviours, pose streams, end-effector and gaze
// targets, animation layers. Each enter function starts from a started runtime.
namespace lifecycle::avatar2_features {

// The start-up flags the feature states need on top of the driver's start-up record.
inline constexpr std::uint32_t kStartFlags = (1u << 27) | (1u << 28) | 1u;  // behaviour system, runtime rig

// The export of that name as a typed function pointer (library names the library).
#define AVATAR2_EXPORT(name) exportOf<decltype(&name)>(library, #name)

inline constexpr int kSettleFrames = 10;

// StepFailed naming what and the result unless it is Success.
void requireSuccess(kyxAvatar2Result result, const char* what);
void runFrames(const platform::DynamicLibrary& library, int count);
kyxAvatar2EntityId createEntity(const platform::DynamicLibrary& library, std::uint32_t features);

// Runs frames until no load is outstanding, then a few more: the runtime's own work has
// ended and only the host's calls make more.
void settle(const platform::DynamicLibrary& library);

// One frame as a host runs it: the update, then the resources announced as loaded
// declared ready to render.
void runFrame(const platform::DynamicLibrary& library);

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

}  // namespace lifecycle::avatar2_features
