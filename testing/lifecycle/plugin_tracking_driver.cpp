// libkyxplugintracking: bound to the test headset plug-in with the host's log callback,
// and providers whose callbacks are called as the avatar runtime calls them each frame.
#include "built_paths.h"
#include "kyxPluginTracking.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

#define TRACKING(library, name) exportOf<decltype(&::name)>(library, #name)

// The host's provider records: trivially destructible, kept to the end of the process.
struct Providers {
  kyxAvatar2FacePoseProvider face{};
  kyxAvatar2EyePoseProvider eye{};
  kyxAvatar2HandTrackingDataContext hand{};
};

Providers& providers() {
  static Providers made;
  return made;
}

// Loaded first, so that the bridge's load by name finds it; loaded for the whole
// process, as the headset runtime's plug-in is.
void loadTestPlugin() {
  static const bool loaded = [] {
    auto opened = platform::DynamicLibrary::open(testkit::builtPath(LIFECYCLE_TEST_PLUGIN));
    require(opened.has_value(), "cannot load the test plug-in");
    keepLoaded(std::move(*opened));
    return true;
  }();
  (void)loaded;
}

void start(const platform::DynamicLibrary& library) {
  loadTestPlugin();
  const auto lines = hostCallback<std::int32_t (*)()>("plugin_tracking_log_lines");
  const std::int32_t before = lines();
  require(TRACKING(library, kyxpTracking_Initialize)(hostCallback<kyxpTrackingLogCallback>("plugin_tracking_log"),
                                                     nullptr),
          "kyxpTracking_Initialize failed");
  require(lines() > before, "the bridge logged nothing through the host's callback");
}

void enterFaceProvider(const platform::DynamicLibrary& library) {
  Providers& made = providers();
  require(TRACKING(library, kyxpTracking_CreateFaceTrackingContext)(&made.face), "no face-tracking provider");
  kyxAvatar2FacePose pose{};
  require(made.face.facePoseCallback(&pose, made.face.context), "the face provider answered false");
}

// One frame of the avatar runtime: every provider's callback once.
void readProviders(const platform::DynamicLibrary&) {
  const Providers& made = providers();
  kyxAvatar2FacePose face{};
  kyxAvatar2EyePose eyes{};
  kyxAvatar2HandTrackingState hands{};
  require(made.face.facePoseCallback(&face, made.face.context) && made.eye.eyePoseCallback(&eyes, made.eye.context) &&
              made.hand.handTrackingCallback(&hands, made.hand.context),
          "a provider answered false");
}

void enterEveryProvider(const platform::DynamicLibrary& library) {
  Providers& made = providers();
  require(TRACKING(library, kyxpTracking_CreateFaceTrackingContext)(&made.face) &&
              TRACKING(library, kyxpTracking_CreateEyeTrackingContext)(&made.eye) &&
              TRACKING(library, kyxpTracking_CreateHandTrackingContext)(&made.hand),
          "a provider was not created");
  readProviders(library);
}

void stop(const platform::DynamicLibrary& library) {
  require(TRACKING(library, kyxpTracking_Shutdown)(), "kyxpTracking_Shutdown failed");
}

constexpr LibraryState kStates[]{{"face_provider", true, enterFaceProvider},
                                 {"every_provider", true, enterEveryProvider, readProviders}};

}  // namespace

extern const LibraryDriver kPluginTrackingDriver{"plugin_tracking", nullptr, start, kStates, stop};

}  // namespace lifecycle
