// The spatializer effect "Quenby XR Audio": its definition, instances and parameters.
#include <algorithm>
#include <cmath>
#include <new>

#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "unity/effect_definitions.h"
#include "unity/spatializer_instance.h"

namespace QuenbyXRAudio {

namespace {

// Rows must follow the order of enum Parameter, since both are used with the same index. A surplus
// row fails to compile, but a missing one leaves a zeroed row at the end whose null name would
// reach copyText.
constexpr ParameterSpec kParameters[kParameterCount] = {
    {"Gain", "db", 0, 24, 0, "AudioSource Gain"},
    {"UseISq", "", 0, 1, 0, "Use InvSqr"},
    {"Near", "m", 0, 10000, 1, "Near"},
    {"Far", "m", 0, 10000, 400, "Far"},
    {"Radius", "m", 0, 1000, 0, "Volumetric Radius"},
    {"DsblRef", "", 0, 1, 0, "Disable Rfl"},
    {"AmbiStat", "", -1, 4, -1, "Ambisonic Status"},
    {"GlobRflEn", "", 0, 1, 0, "Global Reflection Enabled"},
    {"NumVoices", "", 0, 64, 0, "Number of Spatilized Voices"},
    {"HrtfIntensity", "db", 0, 1, 1, "HRTF Intensity"},
    {"ReflSend", "db", -60, 20, 0, "Reflections Send"},
    {"RevSend", "db", -60, 20, 0, "Reverb Send"},
    {"DirectivityEn", "", 0, 1, 0, "Directivity Enabled"},
    {"DirectivityIn", "", 0, 1, 0, "Directivity Intensity"},
    {"AmbiDirectEn", "", 0, 1, 0, "Ambi Direct Enabled"},
    {"OcclStrength", "db", 0, 1, 1, "Occlusion Strength"},
    {"DirectEn", "", 0, 1, 1, "Direct Enabled"},
};

// Not a constant despite its name: it is all zeros until spatializerDefinition fills it from
// kParameters.
float kDefaults[kParameterCount];

Instance* instanceOf(UnityAudioEffectState* state) {
  return state ? static_cast<Instance*>(state->effectdata) : nullptr;
}

int distanceAttenuation(UnityAudioEffectState* state, float, float attenuationIn, float* attenuationOut) {
  Instance* instance = instanceOf(state);
  if (!attenuationOut) return 0;
  // Without a voice slot the engine's own attenuation is passed on unchanged, and the gain
  // parameter has no effect.
  if (!instance || instance->voice < 0) {
    *attenuationOut = attenuationIn;
    return 0;
  }
  // Converts dB to a linear factor: 6 dB gives about 1.995. With an incoming attenuation of 0.5
  // the result is about 0.998, but with kUseInverseSquare set the engine's curve is dropped and
  // the result is 1.995.
  const float g = std::exp(instance->params[kGain] * 0.115129255f);
  *attenuationOut = instance->params[kUseInverseSquare] != 0 ? g : g * attenuationIn;
  return 0;
}

// Removes the instance from the plug-in's list and frees it with its buffers.
void destroyInstance(Instance* instance) {
  PluginState& p = plugin();
  {
    // The instance leaves the list before it is freed, because initializeSpatializerContext walks
    // the list under this mutex and writes to each entry.
    std::lock_guard<std::recursive_mutex> guard(p.mutex);
    p.instances.erase(std::remove(p.instances.begin(), p.instances.end(), instance), p.instances.end());
  }
  // create sets stream back to null when making it fails, so the count goes down only for streams
  // that were added to it.
  if (instance->stream) {
    kyxAudio_DestroyAmbisonicStream(instance->stream);
    p.ambisonicStreams.fetch_sub(1);
  }
  delete instance;
}

int create(UnityAudioEffectState* state) {
  constexpr const char* kName = "QuenbyXRAudio::CreateCallback";
  if (!state) return 1;
  PluginState& p = plugin();
  auto* instance = new (std::nothrow) Instance;
  if (!instance) return 1;
  try {
    std::lock_guard<std::recursive_mutex> guard(p.mutex);
    p.instances.push_back(instance);
  } catch (...) {
    // The list cannot grow: the engine gets a failed create, not an exception.
    delete instance;
    return 1;
  }
  // From here on a failure returns 1 but keeps the instance listed and attached to the state,
  // where release can find it.
  state->effectdata = instance;
  // Size and version are tested first, so spatializerdata is not read from a state record too
  // short to hold it.
  if (state->structsize >= 80 && state->hostapiversion >= 0x10300 && state->spatializerdata)
    state->spatializerdata->distanceattenuationcallback = distanceAttenuation;
  std::copy(kDefaults, kDefaults + kParameterCount, instance->params);
  std::int32_t length = 0;
  bool ready = false;
  {
    std::lock_guard<std::recursive_mutex> guard(p.mutex);
    // A dspbuffersize of 0 falls back to the default block length, 256 unless changed.
    const std::int32_t blockLength = state->dspbuffersize ? std::int32_t(state->dspbuffersize) : p.defaultBufferLength;
    // The context is shared, so one effect with another block length or rate restarts it for all.
    // If it runs at 1024 samples and this state asks for 512, the flag drops, the call below
    // initialises the context again, and each listed instance loses its voice and is marked as
    // needing one.
    if (blockLength != p.configuration.bufferLength || std::int32_t(state->samplerate) != p.configuration.sampleRate)
      p.contextReady = false;
    p.configuration.sampleRate = std::int32_t(state->samplerate);
    p.configuration.bufferLength = blockLength;
    length = blockLength;
    ready = initializeSpatializerContext();
  }
  // The blocks come first: an instance whose context could not start still pans.
  try {
    instance->mono.assign(std::size_t(length), 0.0f);
    instance->ambisonic = state->ambisonicdata != nullptr;
    // An ambisonic instance gets one stereo block of twice the length in place of the separate
    // left and right blocks.
    if (!instance->ambisonic) {
      instance->left.assign(std::size_t(length), 0.0f);
      instance->right.assign(std::size_t(length), 0.0f);
    } else {
      instance->stereo.assign(2 * std::size_t(length), 0.0f);
    }
  } catch (...) {
    return 1;
  }
  if (!ready) return 1;
  if (!instance->ambisonic) return 0;
  // Held from the limit test to the increment, so two creates cannot both take the eighth stream.
  // The limit counts streams over the whole process; a ninth create returns 1.
  std::lock_guard<std::recursive_mutex> guard(p.mutex);
  if (p.ambisonicStreams.load() >= 8) return 1;
  const int32_t result = kyxAudio_CreateAmbisonicStream(p.context, p.configuration.sampleRate, length, 1, 1,
                                                        &instance->stream);
  if (result != 0) {
    instance->stream = nullptr;
    kyxa::logFlatError(kName, "Ambisonic Stream Initialization failed error=%d\n", result);
    return 1;
  }
  p.ambisonicStreams.fetch_add(1);
  return 0;
}

int release(UnityAudioEffectState* state) {
  Instance* instance = instanceOf(state);
  if (!instance) return 0;
  PluginState& p = plugin();
  if (instance->voice >= 0) {
    if (kyxAudioFlatContext* c = p.context) {
      c->profiler->setVoiceCount(p.activeVoices.load());
      c->profiler->setReleasedVoiceCount(p.activeVoices.load());
    }
    // The slot has to be given back while the instance still exists; freeing the instance alone
    // would leave its stamp set and the slot counted as in use.
    releaseVoice(*instance);
    instance->params[kAmbisonicStatus] = -1;
  }
  destroyInstance(instance);
  state->effectdata = nullptr;
  return 0;
}

// A value written to kGlobalReflections or kVoiceCount is stored, but getFloat does not return it.
int setFloat(UnityAudioEffectState* state, int index, float value) {
  return QuenbyXRAudio::setInstanceParameter<Instance>(state, index, value, kParameterCount);
}

int getFloat(UnityAudioEffectState* state, int index, float* value, char* valueText) {
  Instance* instance = instanceOf(state);
  if (!instance) return 0;
  if (index < 0 || index >= kParameterCount) return 1;
  if (valueText) valueText[0] = '\0';
  if (!value) return 0;
  // Two indices report live state instead of the stored parameter: whether switch 2 of the shared
  // context is on, the one the reflection effect sets from its first parameter, and the number of
  // active voices. If the query fails, *value is left untouched.
  if (index == kGlobalReflections) {
    int32_t on = 0;
    const int32_t result = kyxAudio_IsEnabled(plugin().context, 2, &on);
    if (result != 0) {
      kyxa::logFlatError("QuenbyXRAudio::GetFloatParameterCallback",
                         "Failed to get reflections enabled with error code=%d\n", result);
      return 1;
    }
    *value = float(on);
  } else if (index == kVoiceCount) {
    *value = float(plugin().activeVoices.load());
  } else {
    *value = instance->params[index];
  }
  return 0;
}

}  // namespace

// Points to kParameterCount floats, which hold the real defaults once spatializerDefinition has
// run.
const float* spatializerDefaults() { return kDefaults; }

// May be called again for the same instance: voice is -1 after the first call, so activeVoices
// drops once per voice held.
void releaseVoice(Instance& instance) {
  PluginState& p = plugin();
  std::lock_guard<std::recursive_mutex> guard(p.mutex);
  const std::int32_t voice = instance.voice;
  if (voice < 0) return;
  // The bounds test covers a slot number beyond the present stamps vector, whose length follows
  // the voice limit at the last context start.
  if (std::size_t(voice) < p.voiceStamps.size()) p.voiceStamps[std::size_t(voice)] = 0;
  kyxAudio_ResetAudioSource(p.context, voice);
  instance.voice = -1;
  // Marks the instance as wanting a slot again, the same state in which a context restart leaves
  // it.
  instance.needsVoice = true;
  p.activeVoices.fetch_sub(1);
}

UnityAudioEffectDefinition* spatializerDefinition() {
  static UnityAudioParameterDefinition table[kParameterCount];
  static UnityAudioEffectDefinition definition = [] {
    UnityAudioEffectDefinition d{};
    fillDefinition(d, "Quenby XR Audio", 6, kParameters, kParameterCount, table);
    // Done while the definition is built, so the defaults are in place before the engine can get
    // hold of the create callback that copies them.
    for (int i = 0; i < kParameterCount; ++i) kDefaults[i] = kParameters[i].defaultValue;
    d.create = create;
    d.release = release;
    d.process = spatializerProcess;
    d.setfloatparameter = setFloat;
    d.getfloatparameter = getFloat;
    d.getfloatbuffer = noFloatBuffer;
    return d;
  }();
  return &definition;
}

}  // namespace QuenbyXRAudio
