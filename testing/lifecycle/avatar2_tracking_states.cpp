// The avatar runtime's tracking feature states: body-tracking and lip-sync providers over
// the body library (with and without a data context bound to an entity) and the host's
// own input records. Apart from the animation-side states, since the public tracking
// and animation headers cannot be included together.
#include <dlfcn.h>

#include <array>
#include <string>

#include "avatar2_feature_states.h"
#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_LipSync.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

namespace lifecycle::avatar2 {
namespace {

using Library = platform::DynamicLibrary;

// Bounds enterBodyProviderAsync, the one state here that counts frames instead of calling settle:
// steps 0 to 9 run, then the state is left as it stands.
constexpr int kAsyncFrames = 10;

// The body library, loaded from the runtime's own folder so that the runtime's load of
// it by name finds it; kept loaded as a host that ships it beside the runtime does.
void loadBodyLibrary(const Library& library) {
  // dladdr maps an address inside a loaded module to that module's file, so the address of an
  // export of the runtime gives the runtime's own path. It answers 0 on failure, hence the != 0
  // below.
  Dl_info where{};
  const auto initialize = AVATAR2_EXPORT(kyxAvatar2_Initialize);
  require(dladdr(reinterpret_cast<const void*>(initialize), &where) != 0 && where.dli_fname != nullptr,
          "cannot find the runtime's folder");
  std::string path = where.dli_fname;
  // Keeps the folder and swaps the file name: in "/opt/rt/libx.so" the last slash is at 7, so
  // everything from 8 on is replaced, giving "/opt/rt/libkyxbody.so". Without a slash, npos + 1
  // wraps to 0 and the bare name is left for the loader's own search.
  path.replace(path.rfind('/') + 1, std::string::npos, "libkyxbody.so");
  auto body = platform::DynamicLibrary::open(path);
  // Has to come before the dereference below, since body is empty when the load failed.
  require(body.has_value(), "cannot load " + path);
  keepLoaded(std::move(*body));
}

// Loads the body library before asking for a provider, then gives the provider both input
// callbacks, so callers receive one that already has its headset, controller and button input.
// Nothing in these states destroys it: a state is entered and left with the provider alive.
kyxAvatar2BodyProviderHandle createBodyProvider(const Library& library, kyxAvatar2BodyProviderCreateFlags flags) {
  loadBodyLibrary(library);
  kyxAvatar2BodyProviderHandle provider = nullptr;
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Body_CreateProvider)(flags, &provider), "kyxAvatar2Body_CreateProvider");
  // Naming input inside its own initializer is fine: decltype only takes the member's type and
  // reads nothing. The null goes with a callback that ignores its user pointer.
  const kyxAvatar2InputTrackingContext input{nullptr, hostCallback<decltype(input.inputTrackingCallback)>(
                                                          "avatar2_input_tracking")};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Body_SetInputTrackingContext)(provider, &input),
                 "kyxAvatar2Body_SetInputTrackingContext");
  const kyxAvatar2InputControlContext control{nullptr, hostCallback<decltype(control.inputControlCallback)>(
                                                           "avatar2_input_control")};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Body_SetInputControlContext)(provider, &control),
                 "kyxAvatar2Body_SetInputControlContext");
  return provider;
}

// Shared by the body and lip-sync tracking states; enterInputProviders makes its own entity
// because it needs one more feature.
kyxAvatar2EntityId animatedDefaultAvatar(const Library& library) {
  return createEntity(library, kyxAvatar2EntityFeature_Animation | kyxAvatar2EntityFeature_LoadDefaultModel);
}

// A provider whose data context drives an animated entity of the default avatar.
void trackWithBodyProvider(const Library& library, kyxAvatar2BodyProviderCreateFlags flags) {
  const kyxAvatar2BodyProviderHandle provider = createBodyProvider(library, flags);
  // Starts zeroed and is filled from the provider, so InitializeDataContext must succeed before
  // the context is bound to the entity.
  kyxAvatar2TrackingDataContext tracked{};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Body_InitializeDataContext)(provider, &tracked),
                 "kyxAvatar2Body_InitializeDataContext");
  const kyxAvatar2EntityId entity = animatedDefaultAvatar(library);
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, &tracked),
                 "kyxAvatar2Tracking_SetBodyTrackingContext");
}

// The provider comes back having already been fed one block of audio, before any context or entity
// is tied to it.
kyxAvatar2LipSyncProviderHandle createLipSyncProvider(const Library& library) {
  loadBodyLibrary(library);
  const kyxAvatar2LipSyncProviderConfig config{kyxAvatar2LipSyncMode_Original, 48000, 512};
  kyxAvatar2LipSyncProviderHandle provider = nullptr;
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2LipSync_CreateProvider)(&config, &provider),
                 "kyxAvatar2LipSync_CreateProvider");
  // Value-initialised, so all 512 samples are 0.0f. The size passed below is the element count,
  // 512, not the 2048 bytes.
  std::array<float, 512> silence{};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2LipSync_FeedAudio)(provider, kyxAvatar2AudioFormat_Float32Mono,
                                                              silence.data(), silence.size()),
                 "kyxAvatar2LipSync_FeedAudio");
  return provider;
}

}  // namespace

// The provider alone: no data context is taken from it and no entity is created.
void enterBodyProvider(const Library& library) {
  createBodyProvider(library, 0);
  settle(library);
}

void enterBodyProviderTracking(const Library& library) {
  trackWithBodyProvider(library, 0);
  settle(library);
}

// Every frame hands the next pose query to a worker: the runtime never settles.
void enterBodyProviderAsync(const Library& library) {
  // Same binding as enterBodyProviderTracking; only the creation flag differs.
  trackWithBodyProvider(library, kyxAvatar2BodyProviderCreateFlag_RunAsync);
  for (int step = 0; step < kAsyncFrames; ++step) frame(library);
}

void enterLipSyncProvider(const Library& library) {
  createLipSyncProvider(library);
  settle(library);
}

void enterLipSyncProviderTracking(const Library& library) {
  const kyxAvatar2LipSyncProviderHandle provider = createLipSyncProvider(library);
  // Filled by the provider, in contrast to enterInputProviders, where the host supplies the viseme
  // callback itself.
  kyxAvatar2LipSyncContext spoken{};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2LipSync_InitializeContext)(provider, &spoken),
                 "kyxAvatar2LipSync_InitializeContext");
  const kyxAvatar2EntityId entity = animatedDefaultAvatar(library);
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Tracking_SetLipSyncContext)(entity, &spoken),
                 "kyxAvatar2Tracking_SetLipSyncContext");
  settle(library);
}

// Needs no body library: every record bound here is answered by the host's own callbacks, so no
// provider is created.
void enterInputProviders(const Library& library) {
  const kyxAvatar2EntityId entity = createEntity(library, kyxAvatar2EntityFeature_Animation |
                                                              kyxAvatar2EntityFeature_LoadDefaultModel |
                                                              kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  // The three callbacks must describe one skeleton: the state callback announces 3 joints, the
  // skeleton callback gives them parents -1, 0 and 1, and the pose callback writes as many
  // transforms as the pose's jointCount asks for.
  kyxAvatar2TrackingDataContext body{};
  body.trackingStateCallback = hostCallback<decltype(body.trackingStateCallback)>("avatar2_tracking_state");
  body.skeletonCallback = hostCallback<decltype(body.skeletonCallback)>("avatar2_tracking_skeleton");
  body.poseCallback = hostCallback<decltype(body.poseCallback)>("avatar2_tracking_pose");
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Tracking_SetBodyTrackingContext)(entity, &body),
                 "kyxAvatar2Tracking_SetBodyTrackingContext");
  // Answers a weight of 0.8 for one viseme and zero for the others, where the provider states feed
  // silence.
  const kyxAvatar2LipSyncContext visemes{nullptr, hostCallback<decltype(visemes.visemeCallback)>("avatar2_visemes")};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Tracking_SetLipSyncContext)(entity, &visemes),
                 "kyxAvatar2Tracking_SetLipSyncContext");
  const kyxAvatar2FacePoseProvider face{nullptr, hostCallback<decltype(face.facePoseCallback)>("avatar2_face_pose")};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Input_SetFacePoseProvider)(entity, &face),
                 "kyxAvatar2Input_SetFacePoseProvider");
  const kyxAvatar2EyePoseProvider eyes{nullptr, hostCallback<decltype(eyes.eyePoseCallback)>("avatar2_eye_pose")};
  requireSuccess(AVATAR2_EXPORT(kyxAvatar2Input_SetEyePoseProvider)(entity, &eyes),
                 "kyxAvatar2Input_SetEyePoseProvider");
  settle(library);
}

}  // namespace lifecycle::avatar2
