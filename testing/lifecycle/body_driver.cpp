// libkyxbody: body contexts with body tracking, lip sync or both, and a kyxBodyTrackingDll_
// IK context, left idle or with host threads calling into them while the host ends.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

#include "kyx_body.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

// The exports the host calls, resolved at each start.
struct Api {
  decltype(&kyxBody_InitBodyOptions) defaults;
  decltype(&kyxBody_CreateContext) create;
  decltype(&kyxBody_DestroyContext) destroy;
  decltype(&kyxBody_FeedInput) feedInput;
  decltype(&kyxBody_GetPoseV3) pose;
  decltype(&kyxBody_FeedAudio) feedAudio;
  decltype(&kyxBody_GetVisemes) visemes;
  decltype(&kyxBodyTrackingDll_Initialize) dllInitialize;
  decltype(&kyxBodyTrackingDll_CreateContext) dllCreate;
  decltype(&kyxBodyTrackingDll_Update) dllUpdate;
  decltype(&kyxBodyTrackingDll_Shutdown) dllShutdown;
};

enum Kinds { kTracking = 1, kLipSync = 2 };

// What the host made, never destroyed: its threads may still be inside a call when the
// process ends.
struct Host {
  Api api{};
  kyxBodyHandle both = 0;                 // tracking and lip sync, made by start
  std::vector<kyxBodyHandle> contexts;    // every other body context a state made
  std::vector<kyxBodyTrackingHandle> dllContexts;
  std::atomic<bool> calling{false};
  std::vector<std::thread> callers;       // host threads calling while calling is set
};

Host& host() {
  static Host* const made = new Host;
  return *made;
}

Api resolve(const platform::DynamicLibrary& library) {
  return {exportOf<decltype(&kyxBody_InitBodyOptions)>(library, "kyxBody_InitBodyOptions"),
          exportOf<decltype(&kyxBody_CreateContext)>(library, "kyxBody_CreateContext"),
          exportOf<decltype(&kyxBody_DestroyContext)>(library, "kyxBody_DestroyContext"),
          exportOf<decltype(&kyxBody_FeedInput)>(library, "kyxBody_FeedInput"),
          exportOf<decltype(&kyxBody_GetPoseV3)>(library, "kyxBody_GetPoseV3"),
          exportOf<decltype(&kyxBody_FeedAudio)>(library, "kyxBody_FeedAudio"),
          exportOf<decltype(&kyxBody_GetVisemes)>(library, "kyxBody_GetVisemes"),
          exportOf<decltype(&kyxBodyTrackingDll_Initialize)>(library, "kyxBodyTrackingDll_Initialize"),
          exportOf<decltype(&kyxBodyTrackingDll_CreateContext)>(library, "kyxBodyTrackingDll_CreateContext"),
          exportOf<decltype(&kyxBodyTrackingDll_Update)>(library, "kyxBodyTrackingDll_Update"),
          exportOf<decltype(&kyxBodyTrackingDll_Shutdown)>(library, "kyxBodyTrackingDll_Shutdown")};
}

kyxBodyHandle createContext(int kinds) {
  const Api& api = host().api;
  kyxBodyOptions options{};
  api.defaults(&options);
  options.lipSyncType = (kinds & kLipSync) != 0 ? 1 : 0;
  options.bodyTrackingType = (kinds & kTracking) != 0 ? 1 : 0;
  kyxBodyHandle handle = 0;
  require(api.create(&handle, &options) == 0, "kyxBody_CreateContext failed");
  return handle;
}

kyxBodyTransform at(float x, float y, float z) { return {{x, y, z}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}; }

// One frame of a standing user swaying a little: three-point input, then a pose.
void trackingFrame(kyxBodyHandle context, int frame) {
  const float sway = 0.05f * std::sin(0.1f * static_cast<float>(frame));
  kyxBodyThreePointInput input{};
  input.head = at(sway, 1.62f, 0.0f);
  input.headValid = 1;
  input.leftController = at(-0.22f + sway, 0.92f, -0.12f);
  input.rightController = at(0.22f + sway, 0.92f, -0.12f);
  input.leftState.active = input.rightState.active = 1;
  require(host().api.feedInput(context, kyxBodyInputKind_ThreePoint, &input, sizeof input) == 0,
          "kyxBody_FeedInput failed");
  kyxBodyPoseV3 pose;
  require(host().api.pose(context, &pose) == 0, "kyxBody_GetPoseV3 failed");
}

// One audio block of a voiced tone, then the visemes.
void lipSyncFrame(kyxBodyHandle context, int frame) {
  float samples[480];
  for (int i = 0; i < 480; ++i) samples[i] = 0.3f * std::sin(0.05f * static_cast<float>(frame * 480 + i));
  require(host().api.feedAudio(context, kyxLipSyncAudioDataType_F32_Mono, samples, 480) == 0,
          "kyxBody_FeedAudio failed");
  float weights[15];
  uint64_t count = 15;
  float laughter = 0.0f;
  require(host().api.visemes(context, weights, &count, &laughter) == 0, "kyxBody_GetVisemes failed");
}

void dllFrame(kyxBodyTrackingHandle context, int frame) {
  const float sway = 0.05f * std::sin(0.1f * static_cast<float>(frame));
  kyxBodyTrackingInput input{};
  input.head = {{100.0f * sway, 162.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2};
  input.leftHand = {{-22.0f, 92.0f, -12.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2};
  input.rightHand = {{22.0f, 92.0f, -12.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2};
  kyxBodyPoseOutput output;
  // A solve that fails answers the rest pose: an answer all the same.
  const int32_t result = host().api.dllUpdate(context, &input, false, &output);
  require(result == kyxBodyTrackingResult_Success || result == kyxBodyTrackingResult_UpdateFailed,
          "kyxBodyTrackingDll_Update failed");
}

kyxBodyTrackingHandle createDllContext() {
  kyxBodyTrackingHandle handle = 0;
  require(host().api.dllInitialize() == 0, "kyxBodyTrackingDll_Initialize failed");
  require(host().api.dllCreate(&handle, kyxBodyTrackingContext_IK, "") == 0, "kyxBodyTrackingDll_CreateContext failed");
  host().dllContexts.push_back(handle);
  return handle;
}

kyxBodyHandle keptContext(int kinds) {
  const kyxBodyHandle handle = createContext(kinds);
  host().contexts.push_back(handle);
  return handle;
}

// A host thread making frames until the host's stop: a failed call ends the process
// with status 1, as a failed step does.
template <class Frame>
void startCaller(Frame frame) {
  host().calling = true;
  host().callers.emplace_back([frame] {
    try {
      for (int n = 0; host().calling.load(); ++n) frame(n);
    } catch (const StepFailed& failed) {
      std::fprintf(stderr, "host thread: %s\n", failed.what());
      _exit(1);
    }
  });
}

void start(const platform::DynamicLibrary& library) {
  host().api = resolve(library);
  host().both = createContext(kTracking | kLipSync);
}

void enterContextTracking(const platform::DynamicLibrary&) {
  for (int frame = 0; frame < 30; ++frame) trackingFrame(host().both, frame);
}

// Every kind of context, each fed a few frames, then left idle.
void enterContextsQuiescent(const platform::DynamicLibrary&) {
  const kyxBodyHandle tracking = keptContext(kTracking);
  const kyxBodyHandle lipSync = keptContext(kLipSync);
  const kyxBodyTrackingHandle dll = createDllContext();
  for (int frame = 0; frame < 10; ++frame) {
    trackingFrame(tracking, frame);
    trackingFrame(host().both, frame);
    lipSyncFrame(lipSync, frame);
    lipSyncFrame(host().both, frame);
    dllFrame(dll, frame);
  }
}

// Host threads inside pose requests and updates, on contexts of their own.
void enterTrackingMidFrame(const platform::DynamicLibrary&) {
  const kyxBodyHandle tracking = keptContext(kTracking);
  const kyxBodyTrackingHandle dll = createDllContext();
  startCaller([tracking](int n) { trackingFrame(tracking, n); });
  startCaller([dll](int n) { dllFrame(dll, n); });
}

// A host thread inside audio feeds and viseme reads, on a context of its own.
void enterLipSyncMidFrame(const platform::DynamicLibrary&) {
  const kyxBodyHandle lipSync = keptContext(kLipSync);
  startCaller([lipSync](int n) { lipSyncFrame(lipSync, n); });
}

// A host thread creating a context, reading it and destroying it, over and over: inside
// the table's insertion and removal, and the start and stop of the reporting thread.
void enterHostThreadInCall(const platform::DynamicLibrary&) {
  startCaller([](int n) {
    const kyxBodyHandle context = createContext(kTracking | kLipSync);
    trackingFrame(context, n);
    lipSyncFrame(context, n);
    require(host().api.destroy(context) == 0, "kyxBody_DestroyContext failed");
  });
}

// The main thread's frames while another host thread exits.
void busyTracking(const platform::DynamicLibrary&) {
  static int frame = 0;
  trackingFrame(host().both, frame++);
}

void busyLipSync(const platform::DynamicLibrary&) {
  static int frame = 0;
  lipSyncFrame(host().both, frame++);
}

void stop(const platform::DynamicLibrary&) {
  Host& made = host();
  made.calling = false;
  for (std::thread& caller : made.callers) caller.join();
  made.callers.clear();
  made.contexts.push_back(made.both);
  for (const kyxBodyHandle context : made.contexts)
    require(made.api.destroy(context) == 0, "kyxBody_DestroyContext failed");
  made.contexts.clear();
  made.both = 0;
  if (!made.dllContexts.empty()) made.api.dllShutdown();
  made.dllContexts.clear();
}

constexpr LibraryState kStates[]{{"context_tracking", true, enterContextTracking, busyTracking},
                                 {"contexts_quiescent", true, enterContextsQuiescent, busyLipSync},
                                 {"tracking_mid_frame", false, enterTrackingMidFrame, busyTracking},
                                 {"lip_sync_mid_frame", false, enterLipSyncMidFrame, busyLipSync},
                                 {"host_thread_in_call", false, enterHostThreadInCall, busyLipSync}};

}  // namespace

extern const LibraryDriver kBodyDriver{"body", nullptr, start, kStates, stop};

}  // namespace lifecycle
