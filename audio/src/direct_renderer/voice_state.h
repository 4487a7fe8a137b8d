#pragma once

#include <cstdint>

#include "direct_renderer/band_filters.h"
#include "direct_renderer/hrtf_manager.h"
#include "direct_renderer/image_sources.h"
#include "platform/memory.h"

namespace kyxa {
struct FlatLock;
}

namespace KyxHQ {

struct RendererState;
struct SendRing;

// One voice of the direct renderer: its geometry relative to the listener, its
// attenuation and sends, the impulse-response pair and interaural delays it is
// rendered with, and its early-reflection taps.
class VoiceState {
 public:
  static constexpr std::int32_t kTaps = 128;

  VoiceState();
  VoiceState(const VoiceState&) = delete;
  VoiceState& operator=(const VoiceState&) = delete;

  // Binds the voice to the renderer (whose HRTF manager holds the transform set-up
  // of the voices' spherical-harmonic responses).
  void bind(RendererState* renderer, kyxa::FlatLock** lock);
  void reset();
  float setPosition(const float p[3]);
  void setBoxReflections(bool on) { boxReflections = on; }
  void setAbsoluteDelays(bool on) { absoluteDelays = on; }
  float attenuation() const;
  // Band gains relative to their maximum, as three shelving sections.
  void setOcclusion(const float gains[4], float maximum);
  float projectSphericalHarmonics(const float coefficients[81]) const;
  // The per-block entry: recompute when asked or first rendered, and write the
  // reflection taps of the block into the four-channel reflection ring.
  void render(const float* input, SendRing& reflectionRing, bool changed, std::int32_t crossfade);

  float* leftResponse() { return hrir_[0]; }
  float* rightResponse() { return hrir_[1]; }
  // Asks the cache for the voice's fields and reflection taps, which every block reads.
  void prefetch() const;

  RendererState* renderer = nullptr;
  std::int32_t earDelay[2] = {};
  bool directivityOn = false;
  float directivityIntensity = 1;
  bool occlusionFilterOn = false;
  kyxa::BandShelves occlusionFilter;
  bool hrtfOff = false;
  bool hrtfOffBefore = false;
  bool directAsTap = false;
  bool hrtfModeChanged = false;
  float position[3] = {0, 0, 1};
  float forward[3] = {};
  bool positionSet = false;
  bool rendered = false;
  bool hrtfRendered = false;
  float distance = 0;
  float radius = 0;
  float peakGain = 1;
  float hrtfIntensity = 1;
  bool directOff = false;
  float reflectionsSend = 1;
  float reverbSend = 1;
  float nearFieldDistance = 1;
  float rangeNear = 1, rangeFar = 400;
  std::int32_t attenuationMode = 0;
  float modeGain = 1;
  float rangeScale = 0;
  float reflectionCompensation = 1;
  float reverbLevel = 1;
  bool absoluteDelays = false;
  bool boxReflections = false;
  std::uint32_t seed;
  ReflectionTap taps[kMaxReflectionTaps];
  ReflectionTap tapsBefore[kMaxReflectionTaps];
  std::int32_t tapCount = 0;
  std::int32_t maxDelay = 0, maxDelayBefore = 0;
  kyxa::FlatLock** lockRef = nullptr;

 private:
  void update();
  void renderHrtf(float azimuth, float elevation, const float direction[3]);
  void renderTaps(const float* input, std::int32_t crossfade, SendRing& ring);
  // The angle (degrees) between the source's forward vector and the way to the listener.
  float directivityAngle() const;

  alignas(64) float hrir_[2][kTaps] = {};
  float shCoefficients_[81] = {};
  float shCoefficientsBefore_[81] = {};
  NearFieldParameters nearField_;
};

}  // namespace KyxHQ
