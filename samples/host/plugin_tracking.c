/* The headset tracking bridge: bind the plug-in, create the three providers and call
 * each provider's callback once, as the avatar runtime does every frame. */
#include <dlfcn.h>
#include <stdio.h>

#include "host.h"
#include "kyxPluginTracking.h"
#include "built_paths.h"

/* The test build's stand-in for the headset runtime plug-in, when it was built. Loading
 * it first lets the bridge's load by name find it. */
static const char kTestPlugin[] = HOST_LIBRARY_DIR "/../test_plugins/full/libKYXPlugin.so";

/* The bridge's log levels are the avatar runtime's (4 info, 5 warning, 6 error); the host
   prints warnings and worse. */
enum { kWarnThreshold = 5 };

static void print_log(int32_t level, const char* text, void* user_data) {
  (void)user_data;
  if (level >= kWarnThreshold) printf("    bridge %s: %s\n", level == kWarnThreshold ? "warning" : "error", text);
}

int run_plugin_tracking(void* library) {
  bool (*initialize)(kyxpTrackingLogCallback, void*) =
      (bool (*)(kyxpTrackingLogCallback, void*))host_symbol(library, "kyxpTracking_Initialize");
  bool (*shutdown)(void) = (bool (*)(void))host_symbol(library, "kyxpTracking_Shutdown");
  bool (*create_face)(kyxAvatar2FacePoseProvider*) =
      (bool (*)(kyxAvatar2FacePoseProvider*))host_symbol(library, "kyxpTracking_CreateFaceTrackingContext");
  bool (*create_eye)(kyxAvatar2EyePoseProvider*) =
      (bool (*)(kyxAvatar2EyePoseProvider*))host_symbol(library, "kyxpTracking_CreateEyeTrackingContext");
  bool (*create_hand)(kyxAvatar2HandTrackingDataContext*) = (bool (*)(kyxAvatar2HandTrackingDataContext*))host_symbol(
      library, "kyxpTracking_CreateHandTrackingContext");
  if (!initialize || !shutdown || !create_face || !create_eye || !create_hand) return 1;

  void* plugin = dlopen(kTestPlugin, RTLD_NOW | RTLD_LOCAL);
  printf("  test plug-in %s\n", plugin ? "loaded: a stand-in headset runtime that answers with zeroed states"
                                     : "not built: running without a plug-in");
  initialize(print_log, NULL);

  kyxAvatar2FacePoseProvider face = {0};
  kyxAvatar2EyePoseProvider eye = {0};
  kyxAvatar2HandTrackingDataContext hand = {0};
  if (create_face(&face)) {
    kyxAvatar2FacePose pose;
    bool filled = face.facePoseCallback(&pose, face.context);
    printf("  face: %s, weight 0 = %.2f\n", filled ? "filled" : "no data", filled ? pose.expressionWeights[0] : 0.0);
  }
  if (create_eye(&eye)) {
    kyxAvatar2EyePose pose;
    bool filled = eye.eyePoseCallback(&pose, eye.context);
    printf("  eyes: %s, left valid = %d\n", filled ? "filled" : "no data", filled ? pose.eyes[0].isValid : 0);
  }
  if (create_hand(&hand)) {
    kyxAvatar2HandTrackingState state = {0};
    bool filled = hand.handTrackingCallback(&state, hand.context);
    printf("  hands: %s, tracked left %d right %d\n", filled ? "filled" : "no data", state.isTracked[0],
           state.isTracked[1]);
  }

  shutdown();
  if (plugin) dlclose(plugin);
  return 0;
}
