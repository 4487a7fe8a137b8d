#include "Tracking.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "DynLib.h"
#include "eye_pose.h"
#include "face_pose.h"
#include "guarded.h"
#include "hand_state.h"
#include "logger/logger.h"
#include "platform/no_destructor.h"
#include "plugin_api.h"

namespace tracking {
namespace {

using logger::Level;

// The plug-in functions, in the order they are resolved.
enum Function {
  GetInitialized,
  GetHandState2,
  GetVersion2,
  GetNodePoseState3,
  GetFaceTrackingEnabled,
  GetFaceState,
  GetEyeTrackingEnabled,
  GetEyeGazesState,
  FunctionCount,
};

constexpr std::array<const char*, FunctionCount> kFunctionNames = {
    "kyxp_GetInitialized",         "kyxp_GetHandState2", "kyxp_GetVersion2",
    "kyxp_GetNodePoseState3",      "kyxp_GetFaceTrackingEnabled",
    "kyxp_GetFaceState",           "kyxp_GetEyeTrackingEnabled",
    "kyxp_GetEyeGazesState"};

constexpr int kLatest = -1;  // step and frame index: the plug-in's latest sample

struct Binding {
  DynLib module;
  std::array<void*, FunctionCount> functions{};
  bool bound = false;
  kyxpFaceState face{};
  kyxpEyeGazesState eyes{};

  template <class F>
  F function(Function which) const {
    return reinterpret_cast<F>(functions[which]);
  }
  bool has(std::initializer_list<Function> needed) const {
    for (Function f : needed)
      if (!functions[f]) return false;
    return true;
  }
};

// Process-wide and never destroyed: a binding the host did not shut down keeps the
// plug-in loaded to the end of the process.
platform::NoDestructor<Binding> processBinding;
Binding& binding = *processBinding;

void logVersion() {
  auto getVersion = binding.function<kyxpGetVersion2Fn>(GetVersion2);
  const char* version = nullptr;
  if (getVersion && getVersion(&version) == 0 && version)
    KYX_LOG(Level::Info, "Found kyxplugin version %s.", version);
}

// Steps shared by the three factories: the record, the binding, the functions, the
// plug-in's own state.
bool canCreate(const void* record, const char* api, std::initializer_list<Function> needed) {
  if (!record) {
    KYX_LOG(Level::Critical, "No context provided");
    return false;
  }
  if (!binding.bound) {
    KYX_LOG(Level::Critical, "Not initialized.");
    return false;
  }
  if (!binding.has(needed)) {
    KYX_LOG(Level::Info, "KYXPlugin %s API methods not found.", api);
    return false;
  }
  if (binding.function<kyxpGetInitializedFn>(GetInitialized)() == 0) {
    KYX_LOG(Level::Critical, "KYXPlugin not initialized.");
    return false;
  }
  return true;
}

bool supportsFaceTracking() {
  constexpr int kMajor = 1, kMinor = 76, kPatch = 0;
  const char* text = nullptr;
  const int result = binding.function<kyxpGetVersion2Fn>(GetVersion2)(&text);
  if (result != 0) {
    KYX_LOG(Level::Critical, "KYXPlugin kyxpGetVersion2 call failed %d", result);
    return false;
  }
  int major = 0, minor = 0, patch = 0;
  if (!text || std::sscanf(text, "%d.%d.%d", &major, &minor, &patch) != 3) {
    KYX_LOG(Level::Critical, "KYXPlugin kyxpGetVersion2 returned unexpected version format %s",
            text ? text : "");
    return false;
  }
  const bool supported = major > kMajor || (major == kMajor && minor > kMinor) ||
                         (major == kMajor && minor == kMinor && patch >= kPatch);
  if (!supported)
    KYX_LOG(Level::Critical, "KYXPlugin %s API only supported from v%d.%d.%d onwards.",
            "FaceTracking", kMajor, kMinor, kPatch);
  return supported;
}

bool queryEnabled(const char* query, Function which) {
  if (!binding.bound) return false;
  auto isEnabled = binding.function<kyxpGetEnabledFn>(which);
  if (!isEnabled) return false;
  std::int32_t enabled = 0;
  const int result = isEnabled(&enabled);
  if (result == 0) return enabled == 1;
  if (result == kyxpNotInitialized)
    KYX_LOG(Level::Info, "%s false: kyxplugin not initialized", query);
  else
    KYX_LOG(Level::Critical, "%s failed: %d", query, result);
  return false;
}

bool readFacePose(kyxAvatar2FacePose* pose);
bool readEyePose(kyxAvatar2EyePose* pose);
bool readHandState(kyxAvatar2HandTrackingState* state);

}  // namespace

bool initialize(kyxpTrackingLogCallback logCallback, void* userData) {
  if (binding.bound) {
    binding.module.free();
    binding.bound = false;
    logger::stop();
  }
  if (logger::start()) {
    // Without a host callback the lines go to the console instead.
    if (logCallback)
      logger::setSink([logCallback, userData](Level level, const char* text, const char*,
                                              std::int32_t) {
        logCallback(static_cast<std::int32_t>(level), text, userData);
      });
    logger::setThresholdIfStarted(Level::Info);
  }
  binding.eyes = {};
  binding.face = {};

  binding.module.load("KYXPlugin");
  binding.functions.fill(nullptr);
  if (binding.module.isLoaded())
    for (int i = 0; i < FunctionCount; ++i) binding.functions[i] = binding.module.function(kFunctionNames[i]);
  binding.bound = true;
  logVersion();
  return true;
}

bool shutdown() {
  if (binding.bound) {
    binding.module.free();
    binding.bound = false;
  }
  return logger::stop();
}

bool createFaceTrackingContext(kyxAvatar2FacePoseProvider* provider) {
  if (!canCreate(provider, "FaceTracking",
                 {GetFaceState, GetFaceTrackingEnabled, GetInitialized, GetVersion2}) ||
      !supportsFaceTracking())
    return false;
  *provider = {nullptr, &facePoseCallback};
  KYX_LOG(Level::Info, "kyxpTracking_CreateFaceTrackingContext succeeded.");
  return true;
}

bool createEyeTrackingContext(kyxAvatar2EyePoseProvider* provider) {
  if (!canCreate(provider, "EyeTracking", {GetEyeGazesState, GetEyeTrackingEnabled, GetInitialized}))
    return false;
  *provider = {nullptr, &eyePoseCallback};
  KYX_LOG(Level::Info, "kyxpTracking_CreateEyeTrackingContext succeeded.");
  return true;
}

bool createHandTrackingContext(kyxAvatar2HandTrackingDataContext* context) {
  if (!canCreate(context, "HandTracking", {GetHandState2, GetInitialized})) return false;
  *context = {nullptr, &handTrackingCallback};
  KYX_LOG(Level::Info, "kyxpTracking_CreateHandTrackingContext succeeded.");
  return true;
}

bool facePoseCallback(kyxAvatar2FacePose* pose, void*) noexcept {
  return guarded([&] { return readFacePose(pose); });
}

bool eyePoseCallback(kyxAvatar2EyePose* pose, void*) noexcept {
  return guarded([&] { return readEyePose(pose); });
}

bool handTrackingCallback(kyxAvatar2HandTrackingState* state, void*) noexcept {
  return guarded([&] { return readHandState(state); });
}

namespace {

bool readFacePose(kyxAvatar2FacePose* pose) {
  if (!pose || !queryEnabled("kyxpGetFaceTrackingEnabled", GetFaceTrackingEnabled)) return false;
  auto getFaceState = binding.function<kyxpGetFaceStateFn>(GetFaceState);
  if (!getFaceState) return false;
  if (const int result = getFaceState(kLatest, kLatest, &binding.face); result != 0) {
    KYX_LOG(Level::Critical, "kyxpGetFaceState failed: %d", result);
    return false;
  }
  fillFacePose(binding.face, *pose);
  return true;
}

bool readEyePose(kyxAvatar2EyePose* pose) {
  if (!pose || !queryEnabled("kyxpGetEyeTrackingEnabled", GetEyeTrackingEnabled)) return false;
  auto getGazes = binding.function<kyxpGetEyeGazesStateFn>(GetEyeGazesState);
  auto getNodePose = binding.function<kyxpGetNodePoseState3Fn>(GetNodePoseState3);
  if (!getGazes || !getNodePose) return false;
  if (const int result = getGazes(kLatest, kLatest, &binding.eyes); result != 0) {
    KYX_LOG(Level::Critical, "kyxpGetEyeGazesState failed: %d", result);
    return false;
  }
  kyxpNodePoseState head{};
  if (const int result = getNodePose(kLatest, kLatest, kyxpHeadNode, &head); result != 0) {
    KYX_LOG(Level::Critical, "kyxpGetNodePoseState3 failed: %d", result);
    return false;
  }
  rotateGazesIntoHead(binding.eyes, head.orientation);
  fillEyePose(binding.eyes, *pose);
  return true;
}

bool readHandState(kyxAvatar2HandTrackingState* state) {
  auto getHandState = binding.function<kyxpGetHandState2Fn>(GetHandState2);
  if (!binding.bound || !getHandState || !state) return false;
  bool answered = false;
  for (int k = 0; k < 2; ++k) {
    state->isTracked[k] = false;
    kyxpHandState hand{};
    if (getHandState(kLatest, kLatest, k, &hand) != 0) continue;
    fillHand(hand, k, *state);
    answered = true;
  }
  return answered;
}

}  // namespace

}  // namespace tracking
