// A stand-in for libkyxbody for the runtime's tests: the body API's answers for the
// calls the runtime makes, scripted through fakeBody_control().
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "fake_body_control.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t kSlots = 1024;
constexpr kyxBodyStatus kInvalidParameter = 3;

struct Context {
  bool used = false;
  kyxBodyOptions options{};
};

std::array<Context, kSlots> contexts;
std::mutex slotsMutex;
FakeBodyControl control;

std::mutex gateMutex;
std::condition_variable gateChanged;
int gateOpenings = 0;
int waitingAtGate = 0;

const char* const kVisemeNames[15] = {"SIL", "PP", "FF", "TH", "DD", "kk", "CH", "SS",
                                      "NN",  "RR", "aa", "EE", "ih", "oh", "ou"};

// Contexts are made and destroyed on the host's main thread while audio may be fed
// from another, so every look-up takes the slot lock.
bool lookup(kyxBodyHandle handle, kyxBodyOptions* options = nullptr) {
  std::lock_guard lock(slotsMutex);
  if (handle < 1 || handle > kSlots || !contexts[handle - 1].used) return false;
  if (options != nullptr) *options = contexts[handle - 1].options;
  return true;
}

kyxBodyTransform jointTransform(std::size_t i) {
  kyxBodyTransform t{};
  t.position[1] = 0.01f * static_cast<float>(i);
  t.orientation[3] = 1.0f;
  t.scale[0] = t.scale[1] = t.scale[2] = 1.0f;
  return t;
}

void passGate() {
  std::unique_lock lock(gateMutex);
  const int opening = gateOpenings;
  ++waitingAtGate;
  gateChanged.notify_all();
  gateChanged.wait(lock, [&] { return gateOpenings != opening; });
  --waitingAtGate;
}

template <class T>
bool takeOne(std::atomic<T>& count) {
  T left = count.load();
  while (left > 0 && !count.compare_exchange_weak(left, left - 1)) {
  }
  return left > 0;
}

}  // namespace

FAKE_API FakeBodyControl* fakeBody_control(void) { return &control; }

FAKE_API void fakeBody_reset(void) {
  control.failPoseQueries = 0;
  control.invalidPoses = 0;
  control.armSource[0] = control.armSource[1] = 1;
  control.skeletonVersion = 1;
  control.skeletonJointCount = 70;
  control.skeletonParentOverride = 0;
  control.visemeNames = nullptr;
  control.visemeCount = 15;
  std::memset(control.visemes, 0, sizeof control.visemes);
  control.laughter = 0.0f;
  control.getVisemesStatus = control.restartStatus = control.setOffsetStatus = 0;
  control.gatePoseQueries = false;
  control.poseQueryMicros = 0;
  for (auto* counter : {&control.initializeCalls, &control.shutdownCalls, &control.createCalls, &control.destroyCalls,
                        &control.hipLockCalls, &control.feedCalls[0], &control.feedCalls[1], &control.poseCalls,
                        &control.skeletonCalls, &control.offsetCalls, &control.restartCalls, &control.audioCalls,
                        &control.visemeCalls, &control.signalCalls, &control.callsDuringPose})
    *counter = 0;
}

FAKE_API void fakeBody_openGate(void) {
  std::lock_guard lock(gateMutex);
  ++gateOpenings;
  gateChanged.notify_all();
}

FAKE_API void fakeBody_waitAtGate(void) {
  std::unique_lock lock(gateMutex);
  gateChanged.wait(lock, [] { return waitingAtGate > 0; });
}

FAKE_API const char* kyxBody_GetVersion(int32_t* major, int32_t* minor, int32_t* patch) {
  if (major) *major = 2;
  if (minor) *minor = 0;
  if (patch) *patch = 0;
  return "2.0.0";
}

FAKE_API kyxBodyStatus kyxBody_Initialize(void) {
  ++control.initializeCalls;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_Shutdown(void) {
  ++control.shutdownCalls;
  std::lock_guard lock(slotsMutex);
  for (Context& context : contexts) context.used = false;
  control.liveContexts = 0;
  return 0;
}

FAKE_API const char* kyxBody_GetStatusOrigin(kyxBodyStatus status) {
  static const char* const origins[] = {"KYXBody", "BodyTracking", "LipSync", "HandTracking"};
  return (status >> 16) < 4 ? origins[status >> 16] : "Unrecognized status code";
}

FAKE_API const char* kyxBody_GetStatusDescription(kyxBodyStatus status) {
  static const char* const texts[] = {"Operation successful",
                                      "An unknown error has occurred",
                                      "Unable to create a context",
                                      "Invalid parameter",
                                      "The DLL or shared library could not be found",
                                      "Mismatched versions between header and libs",
                                      "Undefined function",
                                      "Unable to destroy a context",
                                      "Functions are not initialized"};
  const kyxBodyStatus code = status & 0xFFFFu;
  return code < 9 ? texts[code] : "Unrecognized status code";
}

FAKE_API kyxBodyStatus kyxBody_InitBodyOptions(kyxBodyOptions* options) {
  if (options == nullptr) return kInvalidParameter;
  options->lipSyncType = options->bodyTrackingType = options->coordinateSystem = 0;
  options->sampleRate = 48000;
  options->bufferSize = 512;
  options->autoCalibration = false;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_CreateContext(kyxBodyHandle* handle, const kyxBodyOptions* options) {
  if (handle == nullptr || options == nullptr) return kInvalidParameter;
  ++control.createCalls;
  control.lastOptions = *options;
  std::lock_guard lock(slotsMutex);
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (contexts[slot].used) continue;
    contexts[slot] = Context{true, *options};
    *handle = static_cast<kyxBodyHandle>(slot + 1);
    ++control.liveContexts;
    return 0;
  }
  return 2;
}

FAKE_API kyxBodyStatus kyxBody_DestroyContext(kyxBodyHandle handle) {
  if (!lookup(handle)) return kInvalidParameter;
  std::lock_guard lock(slotsMutex);
  ++control.destroyCalls;
  if (control.posesInFlight > 0) ++control.callsDuringPose;
  contexts[handle - 1].used = false;
  --control.liveContexts;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_GetConfig(kyxBodyHandle handle, kyxBodyOptions* options) {
  return options != nullptr && lookup(handle, options) ? 0 : kInvalidParameter;
}

FAKE_API kyxBodyStatus kyxBody_Reconfigure(kyxBodyHandle handle, const kyxBodyOptions*) {
  return lookup(handle) ? 0 : kInvalidParameter;
}

FAKE_API kyxBodyStatus kyxBody_FeedInput(kyxBodyHandle handle, int32_t kind, const void* record, uint64_t size) {
  if (!lookup(handle) || record == nullptr) return kInvalidParameter;
  if (kind == kyxBodyInputKind_ThreePoint && size == sizeof(kyxBodyThreePointInput)) {
    std::memcpy(&control.lastThreePoint, record, sizeof control.lastThreePoint);
  } else if (kind == kyxBodyInputKind_HandTracking && size == sizeof(kyxBodyHandTrackingInput)) {
    std::memcpy(&control.lastHandInput, record, sizeof control.lastHandInput);
  } else {
    return kInvalidParameter;
  }
  ++control.feedCalls[kind];
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_FeedAudio(kyxBodyHandle handle, int32_t, const void* samples, uint64_t numSamples) {
  kyxBodyOptions options{};
  if (!lookup(handle, &options) || samples == nullptr || numSamples == 0 || options.lipSyncType == 0)
    return kInvalidParameter;
  ++control.audioCalls;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_GetVisemes(kyxBodyHandle handle, float* visemes, uint64_t* visemeCount,
                                          float* laughterScore) {
  if (visemeCount == nullptr || laughterScore == nullptr || !lookup(handle) || *visemeCount < 15)
    return kInvalidParameter;
  ++control.visemeCalls;
  if (control.getVisemesStatus != 0) return control.getVisemesStatus;
  std::memcpy(visemes, control.visemes, sizeof control.visemes);
  *visemeCount = 15;
  *laughterScore = control.laughter;
  return 0;
}

FAKE_API const char* const* kyxBody_GetVisemeNames(uint64_t* count) {
  if (count) *count = control.visemeCount;
  return control.visemeNames != nullptr ? control.visemeNames : kVisemeNames;
}

FAKE_API kyxBodyStatus kyxBody_SendSignal(kyxBodyHandle handle, int32_t signal, int32_t first, int32_t second) {
  if (!lookup(handle) || signal < 0 || signal > 5) return kInvalidParameter;
  ++control.signalCalls;
  control.lastSignal[0] = signal;
  control.lastSignal[1] = first;
  control.lastSignal[2] = second;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_GetPose(kyxBodyHandle handle, kyxBodyPose*) {
  return lookup(handle) ? 0 : kInvalidParameter;
}
FAKE_API kyxBodyStatus kyxBody_GetPoseV2(kyxBodyHandle handle, kyxBodyPoseV2*) {
  return lookup(handle) ? 0 : kInvalidParameter;
}
FAKE_API kyxBodyStatus kyxBody_GetPoseV2Ext(kyxBodyHandle handle, kyxBodyPoseV2*, float) {
  return lookup(handle) ? 0 : kInvalidParameter;
}

FAKE_API kyxBodyStatus kyxBody_GetPoseV3(kyxBodyHandle handle, kyxBodyPoseV3* pose) {
  if (pose == nullptr || !lookup(handle)) return kInvalidParameter;
  pose->poseValid = 0;
  ++control.poseCalls;
  ++control.posesInFlight;
  struct InFlight {
    ~InFlight() { --control.posesInFlight; }
  } inFlight;
  if (control.gatePoseQueries) passGate();
  if (control.poseQueryMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(control.poseQueryMicros));
  if (takeOne(control.failPoseQueries)) return 0x10001;
  for (std::size_t i = 0; i < kyxBodyPoseV3JointCount; ++i) {
    pose->joints[i] = kyxBodyPoseJoint{};
    pose->joints[i].transform = jointTransform(i);
  }
  pose->poseValid = takeOne(control.invalidPoses) ? 0 : 1;
  pose->leftHandState = control.armSource[0];
  pose->rightHandState = control.armSource[1];
  pose->trackerState = control.skeletonVersion;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_GetSkeletonV3(kyxBodyHandle handle, kyxBodySkeletonV3* skeleton) {
  if (skeleton == nullptr || !lookup(handle)) return kInvalidParameter;
  ++control.skeletonCalls;
  for (std::size_t i = 0; i < kyxBodyPoseV3JointCount; ++i) {
    // Parents listed after their children at first, so the runtime has to reorder.
    skeleton->joints[i].index = static_cast<int32_t>(i);
    skeleton->joints[i].parent = i == 0 ? -1 : static_cast<int32_t>(i == 1 ? 2 : (i == 2 ? 0 : i - 1));
    skeleton->joints[i].transform = jointTransform(i);
  }
  if (control.skeletonParentOverride != 0) skeleton->joints[5].parent = control.skeletonParentOverride;
  skeleton->jointCount = control.skeletonJointCount;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_GetSkeleton(kyxBodyHandle handle, kyxBodySkeleton*) {
  return lookup(handle) ? 0 : kInvalidParameter;
}
FAKE_API kyxBodyStatus kyxBody_GetSkeletonV2(kyxBodyHandle handle, kyxBodySkeletonV2*) {
  return lookup(handle) ? 0 : kInvalidParameter;
}
FAKE_API kyxBodyStatus kyxBody_GetModality(kyxBodyHandle handle, int32_t* modality) {
  if (!lookup(handle) || modality == nullptr) return kInvalidParameter;
  *modality = 1;
  return 0;
}

FAKE_API kyxBodyStatus kyxBody_SetOffset(kyxBodyHandle handle, int32_t, const kyxBodyTransform*) {
  if (!lookup(handle)) return kInvalidParameter;
  ++control.offsetCalls;
  return control.setOffsetStatus;
}

FAKE_API kyxBodyStatus kyxBody_SetCalibration(kyxBodyHandle handle, float, float) {
  return lookup(handle) ? 0 : kInvalidParameter;
}

FAKE_API kyxBodyStatus kyxBody_RestartTracking(kyxBodyHandle handle) {
  if (!lookup(handle)) return kInvalidParameter;
  ++control.restartCalls;
  if (control.posesInFlight > 0) ++control.callsDuringPose;
  return control.restartStatus;
}

FAKE_API kyxBodyStatus kyxBody_GetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                             kyxBodyQuilletSyntheticPoseConfig*) {
  return lookup(handle) ? 0 : kInvalidParameter;
}
FAKE_API kyxBodyStatus kyxBody_SetQuilletSyntheticPoseConfig(kyxBodyHandle handle,
                                                             const kyxBodyQuilletSyntheticPoseConfig*) {
  return lookup(handle) ? 0 : kInvalidParameter;
}

FAKE_API kyxBodyStatus kyxBody_EnableHipLock(kyxBodyHandle handle) {
  if (!lookup(handle)) return kInvalidParameter;
  ++control.hipLockCalls;
  return 0;
}
FAKE_API kyxBodyStatus kyxBody_EnableHipLockWithInput(kyxBodyHandle handle, const kyxBodyTransform*, uint64_t) {
  return lookup(handle) ? 0 : kInvalidParameter;
}
#ifndef FAKE_BODY_WITHOUT_DISABLE_HIP_LOCK
FAKE_API kyxBodyStatus kyxBody_DisableHipLock(kyxBodyHandle handle) { return lookup(handle) ? 0 : kInvalidParameter; }
#endif

// The six functions the runtime does not forward.
FAKE_API kyxBodyStatus kyxBody_GetFullBodyPose(kyxBodyHandle, kyxBodyFullBodyPose*) { return 0; }
FAKE_API kyxBodyStatus kyxBody_GetFullBodySkeleton(kyxBodyHandle, kyxBodyFullBodySkeleton*) { return 0; }
FAKE_API bool kyxBody_GetQuorvexMode(kyxBodyHandle) { return true; }
FAKE_API kyxBodyStatus kyxBody_SetQuorvexMode(kyxBodyHandle, bool) { return 0; }
FAKE_API bool kyxBody_IsQuilletSyntheticPoseEnabled(kyxBodyHandle) { return true; }
FAKE_API kyxBodyStatus kyxBody_SetQuilletSyntheticPoseEnabled(kyxBodyHandle, bool) { return 0; }
