#pragma once

#include "kyxPluginTracking.h"

// The bridge's binding of the plug-in, its factories and the provider callbacks.
namespace tracking {

bool initialize(kyxpTrackingLogCallback logCallback, void* userData);
bool shutdown();

bool createFaceTrackingContext(kyxAvatar2FacePoseProvider* provider);
bool createEyeTrackingContext(kyxAvatar2EyePoseProvider* provider);
bool createHandTrackingContext(kyxAvatar2HandTrackingDataContext* context);

// The callbacks the factories store; the avatar runtime calls them once per frame.
bool facePoseCallback(kyxAvatar2FacePose* pose, void* context) noexcept;
bool eyePoseCallback(kyxAvatar2EyePose* pose, void* context) noexcept;
bool handTrackingCallback(kyxAvatar2HandTrackingState* state, void* context) noexcept;

}  // namespace tracking
