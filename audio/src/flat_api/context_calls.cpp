// The small context-level calls: switches, version, unit scale, counters, the
// propagation settings, sample buffers and the profiler link's two exports.
#include <algorithm>
#include <cmath>

#include "QuenbyXRAudioObjects.h"
#include "flat_api/clock.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"

namespace KyxHQ {

// Logs and returns the code in one step, so an export can refuse with a single return statement.
std::int32_t invalidParameter(const char* name) {
  kyxa::logFlatError(name, "Invalid parameter");
  return kFlatInvalid;
}

std::int32_t notInitialised(const char* name) {
  kyxa::logFlatError(name, "KYXAudio not initialized");
  return kFlatNotInitialised;
}

// On false, out may be partly written: (1, infinity, 2) leaves 1 in out[0] and the other two
// untouched, so callers must not use it then.
bool sanitisePosition(float x, float y, float z, float out[3]) {
  const float in[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    // Tested before the clamp, which would otherwise turn an infinity into 1e20 and accept it.
    if (std::isinf(in[i])) return false;
    // NaN needs its own test because it compares false with both limits and would pass through
    // std::clamp unchanged.
    out[i] = std::isnan(in[i]) || std::fpclassify(in[i]) == FP_SUBNORMAL ? 0.0f : std::clamp(in[i], -1e20f, 1e20f);
  }
  return true;
}

}  // namespace KyxHQ

using namespace KyxHQ;

namespace {

// Carries a switch to the state kept outside switches[]: rings, filter memory, internal context
// flags and renderer options. The caller holds the context's lock. Switches without such state end
// in the default case.
void mirrorSwitch(kyxAudioFlatContext* c, int index, bool on) {
  switch (index) {
    case kSwitchReflections:
      // Cleared on switching on rather than off, so what the ring still held from an earlier spell
      // is dropped before new blocks are mixed.
      if (on) c->reflectionRing.clear();
      break;
    case kSwitchReverb:
      if (on) {
        c->reverbSendRing.clear();
        // The reverb restarts from nothing: its send ring, voice marks, band-split filter state
        // and delay lines are all reset together, since old contents in one of them would leak
        // into the new tail.
        std::fill(c->voiceDone.begin(), c->voiceDone.end(), 0u);
        c->crossoverState.clear();
        c->sharedReverb.clearLines();
      }
      break;
    case kSwitchJitter:
      kyxa::kyxAudio_ContextSetFlag(c->internalContext, 512, on);
      break;
    case kSwitchDiffraction:
      kyxa::kyxAudio_ContextSetFlag(c->internalContext, 4096, on);
      break;
    case kSwitchRayTraced:
      kyxa::kyxAudio_ContextSetFlag(c->internalContext, 0x4000000, on);
      break;
    case kSwitchDistanceGains:
      c->renderer->hrtfManager.distanceGains = on;
      break;
    case kSwitchNearFieldShelf:
      c->renderer->hrtfManager.nearFieldShelf = on;
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_Enable(kyxAudioFlatContext* context, int32_t index, int32_t value) {
  // This index is turned away without a log entry, even when the context is null.
  if (index == kSwitchRefused) return kFlatInvalid;
  // Valid indexes run from 1 to 11; switches[] has 12 entries so that they can be used directly,
  // leaving entry 0 unused.
  if (!context || index < 1 || index > 11) return invalidParameter("kyxAudio_Enable");
  kyxa::FlatLockGuard guard(context->lock);
  const bool on = value != 0;
  const bool was = context->on(index);
  context->switches[index] = on ? 1 : 0;
  // A repeated value normally skips the mirroring, so enabling the reverb twice does not cut its
  // tail. The three geometric flags are always forwarded: the jitter flag 512 starts on while its
  // switch starts at 0, so a first call with 0 changes no switch but still has to reach the flag.
  if (on != was || index == kSwitchJitter || index == kSwitchDiffraction || index == kSwitchRayTraced) mirrorSwitch(context, index, on);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_IsEnabled(kyxAudioFlatContext* context, int32_t index, int32_t* value) {
  // Unlike kyxAudio_Enable, the refused index is accepted here and reads as 0.
  if (!context || !value || index < 1 || index > 11) return invalidParameter("kyxAudio_IsEnabled");
  *value = index == kSwitchRefused ? 0 : context->on(index) ? 1 : 0;
  return 0;
}

// Each out pointer may be null. The string is a literal that the caller must not free, and it has
// to be kept in step with the three numbers.
QUENBY_XR_AUDIO_EXPORT const char* kyxAudio_GetVersion(int32_t* major, int32_t* minor, int32_t* patch) {
  if (major) *major = 1;
  if (minor) *minor = 91;
  if (patch) *patch = 0;
  return "1.91.0";
}

// What comes back is the direct renderer's state, not the geometric context. The flat context
// keeps ownership, so the pointer ends with it.
QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetInternalContext(kyxAudioFlatContext* context, void** renderer) {
  if (!context || !renderer) return invalidParameter("kyxAudio_GetInternalContext");
  *renderer = context->renderer.get();
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetUnitScale(kyxAudioFlatContext* context, float* scale) {
  if (!context || !scale) return invalidParameter("kyxAudio_GetUnitScale");
  kyxa::FlatLockGuard guard(context->lock);
  *scale = context->unitScale;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetUnitScale(kyxAudioFlatContext* context, float scale) {
  constexpr const char* kName = "kyxAudio_SetUnitScale";
  if (!context) return invalidParameter(kName);
  // Zero and NaN become 1.0 and the call goes on. NaN has to be caught here because it would pass
  // both comparisons of the range test below, which refuses negative and infinite scales.
  if (scale == 0 || std::isnan(scale)) {
    kyxa::logFlatError(kName, "Ignoring invalid unit scale: 0.0, setting to default 1.0");
    scale = 1.0f;
  } else if (scale < 1e-9f || scale > 1e10f) {
    kyxa::logFlatError(kName, "Invalid unit scale: %f! (Expected range %f - %f)", double(scale), 1e-9, 1e10);
    return kFlatInvalid;
  }
  // The scale, the scene's and listener's properties and the internal sources' ranges
  // change together: no block, update or reader sees them mixed.
  kyxa::FlatLockGuard guard(context->lock);
  // Comes after the replacement above, so passing 0 while the scale is already 1.0 ends here with
  // success.
  if (scale == context->unitScale) return 0;
  context->unitScale = scale;
  context->renderer->roomAnalyzer.unitScale = scale;
  std::int32_t result = kyxa::kyxAudio_SceneSetPropertyf(context->scene, 0, scale);
  if (result != 0) {
    kyxa::logFlatError(kName, "Internal error setting unit scale");
    return result;
  }
  // A fixed 0.1 m expressed in host units: a scale of 0.01 gives 10.
  result = kyxa::kyxAudio_ListenerSetPropertyf(context->listener, 2, 0.1f / scale);
  if (result != 0) {
    kyxa::logFlatError(kName, "Internal error applying unit scale to listener");
    return result;
  }
  // Each voice's range and radius keep their metres (what a voice sounds like stays);
  // the internal sources, which take host units, learn them in the new ones.
  for (std::size_t v = 0; v < context->voices.size(); ++v) {
    const VoiceParameters& voice = context->voices[v];
    kyxAudioSource2_* source = context->internalSources[v];
    // Metres divided by metres per unit: with a scale of 0.01, the default range of 1 to 400
    // becomes 100 to 40000. Before initialisation there are no voices and the loop does nothing.
    kyxa::kyxAudio_SourceSetPropertyf(source, 8, voice.rangeMin / scale);
    kyxa::kyxAudio_SourceSetPropertyf(source, 9, voice.rangeMax / scale);
    kyxa::kyxAudio_SourceSetPropertyf(source, 2, voice.radius / scale);
  }
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetPerformanceCounter(kyxAudioFlatContext* context, int32_t index,
                                                              int64_t* count, double* microseconds) {
  constexpr const char* kName = "kyxAudio_GetPerformanceCounter";
  if (!context || !count || !microseconds) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  // The counters can be read only while their switch is on, and there are two of them, 0 and 1.
  if (!context->on(kSwitchCounters) || index < 0 || index > 1) return invalidParameter(kName);
  // Ticks are converted through the clock's frequency: 2,500,000 ticks at 1,000,000,000 per second
  // are 2500 microseconds.
  const PerformanceCounter& counter = context->counters[index];
  *count = counter.count;
  *microseconds = double(counter.ticks) * 1e6 / double(kyxa::readPerformanceFrequency());
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_ResetPerformanceCounter(kyxAudioFlatContext* context, int32_t index) {
  constexpr const char* kName = "kyxAudio_ResetPerformanceCounter";
  if (!context) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  // A reset is refused while counting is switched off, just as a read is.
  if (!context->on(kSwitchCounters) || index < 0 || index > 1) return invalidParameter(kName);
  context->counters[index] = PerformanceCounter{};
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetSourceUpdatePeriod(kyxAudioFlatContext* context, float seconds) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  // Initialisation puts the period back to 0.02, so a host's own value has to be set after it.
  if (!context || !(seconds >= 0 && seconds <= 1)) return kFlatInvalid;
  context->updatePeriod = seconds;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetPropagationQuality(kyxAudioFlatContext* context, float quality) {
  // Accepts 0 to 2 inclusive and refuses NaN. The listener starts with 1.
  if (!context || !(quality >= 0 && quality <= 2)) return invalidParameter("kyxAudio_SetPropagationQuality");
  return kyxa::kyxAudio_ListenerSetPropertyf(context->listener, 9, quality);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetPropagationThreadAffinity(kyxAudioFlatContext* context, uint64_t mask) {
  if (!context) return invalidParameter("kyxAudio_SetPropagationThreadAffinity");
  return kyxa::kyxAudio_ContextSetThreadAffinity(context->internalContext, mask);
}

QUENBY_XR_AUDIO_EXPORT float* kyxAudio_AllocSamples(int32_t count) {
  // A zero or negative count gives null. Buffers from here go back through kyxAudio_FreeSamples.
  return count > 0 ? zq_AllocSamples(count) : nullptr;
}

QUENBY_XR_AUDIO_EXPORT void kyxAudio_FreeSamples(float* buffer) { zq_FreeSamples(buffer); }

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetProfilerEnabled(kyxAudioFlatContext* context, int32_t enable) {
  if (!context) return kFlatFailed;
  context->profiler->enable(enable != 0);
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetProfilerPort(kyxAudioFlatContext* context, uint32_t port) {
  if (!context) return kFlatFailed;
  // Checked before the narrowing below, which would turn 65536 into port 0.
  if (port > 65535) return kFlatInvalid;
  context->profiler->port = std::uint16_t(port);
  return 0;
}

}  // extern "C"
