#include "unity/plugin_state.h"

#include "flat_api/flat_log.h"
#include "platform/no_destructor.h"
#include "unity/spatializer_instance.h"

namespace QuenbyXRAudio {

// Never destroyed: the engine's audio thread may still run an effect callback while
// the process ends.
PluginState& plugin() {
  static platform::NoDestructor<PluginState> state;
  return *state;
}

bool initializeSpatializerContext() {
  PluginState& p = plugin();
  std::lock_guard<std::recursive_mutex> guard(p.mutex);
  constexpr const char* kName = "QuenbyXRAudio::initializeSpatializerContext";
  int32_t major = 0, minor = 0, patch = 0;
  const char* version = kyxAudio_GetVersion(&major, &minor, &patch);
  kyxa::logFlatError(kName, "Using kyxAudio: \"%s\"\nVersion: %d.%d.%d\n", version, major, minor, patch);
  p.configuration.size = sizeof(kyxAudioFlatConfiguration);
  if (p.contextReady) return true;
  p.configuration.MaxNumSources = p.voiceLimit;
  if (p.context) {
    int32_t result = kyxAudio_ShutdownContext(p.context);
    if (result != 0) {
      kyxa::logFlatError(kName, "Context shutdown failed error=%d\n", result);
      return false;
    }
    result = kyxAudio_InitializeContext(p.context, &p.configuration);
    if (result != 0) {
      kyxa::logFlatError(kName, "Context initialization failed error=%d\n", result);
      return false;
    }
  } else {
    kyxAudioFlatContext* created = nullptr;
    const int32_t result = kyxAudio_CreateContextInternal(&created, &p.configuration, 6);
    p.context = created;  // kept even when its configuration failed, as the next try initialises it again
    if (result != 0) {
      kyxa::logFlatError(kName, "Context allocation failed error=%d\n", result);
      return false;
    }
  }
  // A new context starts with every slot free.
  p.voiceStamps.assign(std::size_t(p.voiceLimit), 0);
  for (Instance* instance : p.instances) {
    instance->voice = -1;
    instance->needsVoice = true;
  }
  p.activeVoices = 0;
  for (int32_t v = 0; v < p.voiceLimit; ++v) {
    kyxAudio_SetAudioSourceRange(p.context, v, 0, 10000);
    kyxAudio_ResetAudioSource(p.context, v);
  }
  p.contextReady = true;
  return true;
}

}  // namespace QuenbyXRAudio
