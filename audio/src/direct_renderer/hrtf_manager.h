#pragma once

#include <complex>
#include <cstdint>

#include "direct_renderer/first_order_filter.h"
#include "direct_renderer/hrtf_data_set.h"
#include "platform/memory.h"

namespace kyxa::fft {
struct Setup;
}

namespace KyxHQ {

// Process-wide switches of the spherical-harmonic path of sources with a radius:
// on, up to order 8, unless the host changes them.
extern bool hrtfSphericalMode;
extern std::int32_t hrtfSphericalOrder;

// The four measured directions around a wanted one and their fractions.
struct HRTFLookup {
  std::int32_t index[4] = {};  // lower ring: lower, upper azimuth; upper ring: lower, upper
  bool mirror[4] = {};         // the direction was mirrored: ears swap
  float azimuthLow = 0;        // azimuth fraction of the lower ring
  float azimuthHigh = 0;       // of the upper ring
  float elevation = 0;         // between the rings
};

// Per-call near-field state of one voice: the voice fills the first five fields,
// the manager writes the rest.
struct NearFieldParameters {
  float sourceRadius = 0;
  float nearFieldDistance = 0;
  float span = 0;               // 1 / (nearFieldDistance − head radius)
  float clampedDistance = 0;    // at least the head radius
  float blend = 0;
  float earGain[2] = {1, 1};
  float parallaxAzimuth[2] = {};  // degrees
  float shelf[2] = {};
  FirstOrderFilter4 filter;
};

// A transform set-up of the spherical-harmonic responses, made on the host's side
// whenever the size the current set needs changes (see HRTFManager::prepareSlot).
struct FFTSlot {
  kyxa::fft::Setup* setup = nullptr;
  std::int32_t size = 0;
  FFTSlot() = default;
  FFTSlot(const FFTSlot&) = delete;
  FFTSlot& operator=(const FFTSlot&) = delete;
  ~FFTSlot();
  // The set-up of n complex points; null when n is not a transform size.
  kyxa::fft::Setup* ensure(std::int32_t n);
};

// The renderer's HRTF data sets (the built-in one first) and the interpolation of
// their responses for a direction and distance.
class HRTFManager {
 public:
  static constexpr std::int32_t kMaxSets = 64;
  static constexpr std::int32_t kOutputTaps = 128;

  HRTFManager() = default;
  HRTFManager(const HRTFManager&) = delete;
  HRTFManager& operator=(const HRTFManager&) = delete;
  ~HRTFManager();

  // 2001 for a rate outside 16..48 kHz, 2006 when the built-in set is damaged,
  // 2017 when its scratch cannot be had.
  std::int32_t init(std::int32_t sampleRate, const HRTFDataSet& builtin = builtinHRTFDataSet());
  // 2001 for a null record, 2018 when every slot is taken.
  std::int32_t registerSet(const HRTFDataSet* set, std::int32_t* index);
  // 2001 for an unknown index, 2017 when the scratch the set needs cannot be had
  // (the selection then stays). The voices' slot is then prepared for it.
  std::int32_t selectSet(std::int32_t index);
  // Makes the slot's set-up for the current set's curves, so that responses never
  // make one on the audio thread; a slot without one renders the ordinary responses.
  void prepareSlot(FFTSlot& slot) const;
  // The slot the voices of the renderer share (they render one at a time), prepared
  // by init and selectSet.
  FFTSlot& voiceSlot() { return voiceSlot_; }
  std::int32_t directionCount(std::int32_t index, std::int32_t* count) const;

  HRTFLookup lookup(const HRTFDataSet& set, float azimuth, float elevation) const;
  // Fills the 128-tap outputs of ears firstEar..lastEar (0 left, 1 right).
  void interpolate(const HRTFDataSet& set, const HRTFLookup& where, float* const outputs[2], int firstEar, int lastEar,
                   std::int32_t type, std::int32_t scheme);
  // A voice's responses for a direction (degrees) and distance; see the renderer's
  // voice update. delayScale becomes 1 unless a large source shortens its delays.
  std::int32_t computeResponses(float azimuth, float elevation, float distance, NearFieldParameters& nearField,
                                float* delayScale, FFTSlot& slot, float* shBuffer, float* left, float* right,
                                bool nearFieldAllowed, std::int32_t engineRate, float headRadius);

  const HRTFDataSet& set(std::int32_t index) const { return sets_[index]; }
  const HRTFDataSet& current() const { return sets_[currentSet]; }

  std::int32_t setCount = 0;
  std::int32_t currentSet = -1;
  std::int32_t currentRate = 0;
  std::int32_t interpolationType = 2;
  std::int32_t weightScheme = 0;  // 0 bilinear, 1 triangular
  bool distanceGains = true;
  bool nearFieldShelf = false;

 private:
  bool sphericalResponses(const HRTFDataSet& set, float azimuth, float elevation, float distance,
                          NearFieldParameters& nearField, float* delayScale, FFTSlot& slot, float* shBuffer,
                          float* left, float* right);
  void spectralInterpolate(const float* responses[4], const float weights[4], std::int32_t taps, float* out,
                           std::int32_t type);

  // The scratch of the spherical-harmonic path, 8 values per curve value of the set.
  bool sizeScratchFor(const HRTFDataSet& set);

  HRTFDataSet sets_[kMaxSets];
  kyxa::fft::Setup* fft128_ = nullptr;
  FFTSlot voiceSlot_;
  kyxa::AlignedArray<float> curveScratch_;
  alignas(16) float spectralScratch_[6 * kOutputTaps] = {};  // four spectra and work of types 3 to 5
  alignas(16) float shelfScratch_[4 * kOutputTaps] = {};     // the near-field shelf's four lanes
};

}  // namespace KyxHQ
