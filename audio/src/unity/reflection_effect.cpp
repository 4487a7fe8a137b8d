// The mixer effect "Quenby XR Audio Reflection": passes its input through and mixes
// the shared reverb and the early reflections of every voice into channels 0 and 1.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "unity/effect_definitions.h"
#include "unity/plugin_state.h"

namespace QuenbyXRAudioReflection {

using QuenbyXRAudio::plugin;
using QuenbyXRAudio::PluginState;

namespace {

constexpr int kParameterCount = 4;
// The row order is the parameter index. applySettings reads params[0], params[1] and params[2] by
// number, so a row inserted before them would change what they control.
constexpr QuenbyXRAudio::ParameterSpec kParameters[kParameterCount] = {
    {"Refl. Enable", "", 0, 1, 1, "Early Reflections Enabled"},
    {"Reverb Enable", "", 0, 1, 0, "Reverb Enabled"},
    {"Reverb Level", "dB", -60, 20, 0, "Reverb Level"},
    {"Voice Limit", "", 1, 1024, 64, "Voice Limit"},
};

// left and right hold bufferLength samples each; process resizes them when the engine's block
// length changes.
struct Instance {
  float params[kParameterCount];
  std::int32_t bufferLength = 0;
  std::vector<float> left, right;
};

Instance* instanceOf(UnityAudioEffectState* state) {
  return state ? static_cast<Instance*>(state->effectdata) : nullptr;
}

// Pushes the instance's values into the shared context, so with several instances the last one to
// run decides. The level goes from dB to a linear factor: 0 dB gives 1, 20 dB gives exp(2.3026),
// about 10, and -60 dB gives 0.001.
void applySettings(const Instance& instance) {
  kyxAudioFlatContext* context = plugin().context;
  kyxAudio_Enable(context, 2, instance.params[0] != 0);
  kyxAudio_Enable(context, 3, instance.params[1] != 0);
  kyxAudio_SetSharedReverbWetLevel(context, std::exp(instance.params[2] * 0.115129255f));
}

int create(UnityAudioEffectState* state) {
  if (!state) return 1;
  kyxa::logFlatError("QuenbyXRAudioReflection::CreateCallback", "CREATE Spatializer Global Mixer Plugin\n");
  auto* instance = new (std::nothrow) Instance;
  if (!instance) return 1;
  PluginState& p = plugin();
  for (int i = 0; i < kParameterCount; ++i) instance->params[i] = kParameters[i].defaultValue;
  instance->bufferLength = p.defaultBufferLength;
  try {
    // An exception must not reach the engine's C callback, so a failed allocation becomes return
    // code 1. Neither the instance count nor effectdata has been touched by then, so there is
    // nothing else to undo.
    instance->left.assign(std::size_t(instance->bufferLength), 0.0f);
    instance->right.assign(std::size_t(instance->bufferLength), 0.0f);
  } catch (...) {
    delete instance;
    return 1;
  }
  {
    std::lock_guard<std::recursive_mutex> guard(p.mutex);
    // Counted only once the buffers exist, which keeps it balanced with the decrement in release.
    ++p.reflectionInstances;
    p.reflectionPresent = true;
  }
  state->effectdata = instance;
  applySettings(*instance);
  return 0;
}

int release(UnityAudioEffectState* state) {
  Instance* instance = instanceOf(state);
  if (!instance) return 0;
  kyxa::logFlatError("QuenbyXRAudioReflection::ReleaseCallback", "RELEASE Spatializer Global Mixer Plugin\n");
  delete instance;
  // Cleared so that a repeated release finds no instance and leaves the count alone.
  state->effectdata = nullptr;
  PluginState& p = plugin();
  std::lock_guard<std::recursive_mutex> guard(p.mutex);
  --p.reflectionInstances;
  // The flag stays set while another instance lives: releasing one of two leaves a count of 1 and
  // the flag true.
  p.reflectionPresent = p.reflectionInstances > 0;
  return 0;
}

int process(UnityAudioEffectState* state, float* input, float* output, unsigned int frames, int, int outputChannels) {
  if (!output) return 0;
  // Clamping a negative channel count to 0 keeps it from turning into a huge size.
  const std::size_t samples = std::size_t(frames) * std::size_t(std::max(outputChannels, 0));
  // The pass-through comes first, so the early returns below leave the dry signal in the output.
  if (input) std::copy(input, input + samples, output);
  Instance* instance = instanceOf(state);
  PluginState& p = plugin();
  std::int32_t n = 0;  // the shared context's own block length
  {
    std::lock_guard<std::recursive_mutex> guard(p.mutex);
    if (!instance || !p.context || !p.contextReady || outputChannels < 2) return 0;
    n = p.context.load()->bufferLength;
  }
  // Repeated for each block, which is how values stored by setFloat reach the context.
  applySettings(*instance);
  if (std::int32_t(frames) != instance->bufferLength) {
    try {
      instance->left.assign(frames, 0.0f);
      instance->right.assign(frames, 0.0f);
    } catch (...) {
      return 0;
    }
    // Updated only after both arrays have grown, so a failed attempt is made again at the next
    // block of this length.
    instance->bufferLength = std::int32_t(frames);
  }
  // Only blocks of the shared context's own length are mixed; others pass through.
  if (std::int32_t(frames) != n) return 0;
  const std::size_t stride = std::size_t(outputChannels);
  // The pair is taken from output, which already holds the input, so the reverb is mixed onto the
  // dry signal. With 6 channels, frame 2 sits at indices 12 and 13; channels 2 to 5 are not
  // written again.
  for (std::int32_t i = 0; i < n; ++i) {
    instance->left[std::size_t(i)] = output[std::size_t(i) * stride];
    instance->right[std::size_t(i)] = output[std::size_t(i) * stride + 1];
  }
  uint32_t status = 0;
  kyxAudio_MixInSharedReverbLR(p.context, &status, instance->left.data(), instance->right.data());
  for (std::int32_t i = 0; i < n; ++i) {
    output[std::size_t(i) * stride] = instance->left[std::size_t(i)];
    output[std::size_t(i) * stride + 1] = instance->right[std::size_t(i)];
  }
  return 0;
}

// Stores the value as given, without clamping it to the range in kParameters; an index outside 0
// to 3 returns 1.
int setFloat(UnityAudioEffectState* state, int index, float value) {
  return QuenbyXRAudio::setInstanceParameter<Instance>(state, index, value, kParameterCount);
}

int getFloat(UnityAudioEffectState* state, int index, float* value, char* valueText) {
  Instance* instance = instanceOf(state);
  if (!instance) return 0;
  if (index < 0 || index >= kParameterCount) return 1;
  if (value) *value = instance->params[index];
  if (valueText) valueText[0] = '\0';
  return 0;
}

}  // namespace

}  // namespace QuenbyXRAudioReflection

namespace QuenbyXRAudio {

UnityAudioEffectDefinition* reflectionDefinition() {
  namespace r = QuenbyXRAudioReflection;
  // Static because the definition keeps a pointer to it for as long as the engine uses the effect.
  static UnityAudioParameterDefinition table[r::kParameterCount];
  // The initialiser runs once, on the first call, and later calls return the same record.
  // Value-initialising d leaves null every callback that is not assigned here.
  static UnityAudioEffectDefinition definition = [] {
    UnityAudioEffectDefinition d{};
    fillDefinition(d, "Quenby XR Audio Reflection", 0, r::kParameters, r::kParameterCount, table);
    d.create = r::create;
    d.release = r::release;
    d.process = r::process;
    d.setfloatparameter = r::setFloat;
    d.getfloatparameter = r::getFloat;
    d.getfloatbuffer = noFloatBuffer;
    return d;
  }();
  return &definition;
}

}  // namespace QuenbyXRAudio
