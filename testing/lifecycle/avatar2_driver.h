#pragma once

// The avatar runtime's driver: the steps its states share, and each state's enter and
// busy functions (defined in the avatar2_*_states.cpp files, listed in kStates of
// avatar2_driver.cpp).
#include <cstdint>
#include <string>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "library_driver.h"

namespace lifecycle::avatar2 {

// One frame as a host runs it: the resources announced as loaded are declared ready to
// render, then the runtime is updated.
void frame(const platform::DynamicLibrary& library);

// Frames until the runtime has no work in flight (no task pending, no asset load, no
// network request) for several frames in a row: a quiescent state's last step.
void settle(const platform::DynamicLibrary& library);

// A new entity with the given features (kyxAvatar2EntityFeature_* bits).
kyxAvatar2EntityId createEntity(const platform::DynamicLibrary& library, std::uint32_t features);

// Starts loading uri into entity with the default settings; answers the load request.
kyxAvatar2RequestId loadUri(const platform::DynamicLibrary& library, kyxAvatar2EntityId entity,
                            const std::string& uri);

// The built-in default model as a file of this build.
std::string defaultModelPath();

void enterEntityLoadedZip(const platform::DynamicLibrary& library);
// The driver's prepare step: the dripping server that serves the default model.
void serveDrippedModel();
void enterEntitiesLoadingFile(const platform::DynamicLibrary& library);
void enterEntitiesLoadingZip(const platform::DynamicLibrary& library);
void enterEntitiesLoadingHttp(const platform::DynamicLibrary& library);
void enterEventSubscriptions(const platform::DynamicLibrary& library);

}  // namespace lifecycle::avatar2
