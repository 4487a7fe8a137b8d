// libkyxplugintracking: bound to the test headset plug-in, with a face-tracking
// provider whose callback is called once, as the avatar runtime does each frame.
#include "built_paths.h"
#include "kyxPluginTracking.h"
#include "library_driver.h"

namespace lifecycle {
namespace {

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
  require(exportOf<decltype(&kyxpTracking_Initialize)>(library, "kyxpTracking_Initialize")(nullptr, nullptr),
          "kyxpTracking_Initialize failed");
}

void enterFaceProvider(const platform::DynamicLibrary& library) {
  kyxAvatar2FacePoseProvider face{};
  require(exportOf<decltype(&kyxpTracking_CreateFaceTrackingContext)>(library,
                                                                      "kyxpTracking_CreateFaceTrackingContext")(&face),
          "no face-tracking provider");
  kyxAvatar2FacePose pose{};
  (void)face.facePoseCallback(&pose, face.context);
}

void stop(const platform::DynamicLibrary& library) {
  require(exportOf<decltype(&kyxpTracking_Shutdown)>(library, "kyxpTracking_Shutdown")(), "kyxpTracking_Shutdown failed");
}

constexpr LibraryState kStates[]{{"face_provider", true, enterFaceProvider}};

}  // namespace

extern const LibraryDriver kPluginTrackingDriver{"plugin_tracking", nullptr, start, kStates, stop};

}  // namespace lifecycle
