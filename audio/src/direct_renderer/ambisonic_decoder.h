#pragma once

#include <cstdint>

#include "direct_renderer/ambisonic_rotation.h"
#include "direct_renderer/block_convolver.h"
#include "direct_renderer/hrtf_data_set.h"

namespace xr::audio {

// The block convolver of ambisonic input: one spherical-harmonic filter pair per
// channel, whose spectra are rotated with the sound field instead of the signals.
struct AmbisonicBlockConvolver : BlockConvolver {
  std::int32_t channelMode = 2;  // 1: W, X, Y, Z with W at −3 dB; 2: ACN
  float relativeRotation[9] = {};
  ComplexArray3 baseSpectra;  // [ear][channel][fftSize / 2]
  AmbisonicRotationMatrix rotation;
  std::int32_t order = 1;
  std::int32_t rotationOrder = 1;
  const float* loadedFilters = nullptr;

  std::int32_t allocate(Memory& memory, const kyxa::fft::Setup* fft, const KyxHQ::HRTFDataSet& set);
  // The set's curves as 256-tap filters (channels beyond its order are silent).
  void loadFilters(const KyxHQ::HRTFDataSet& set);
};

// Writes the rotated filter spectra into the convolver's set in use.
void installRotation(BlockConvolver& convolver);

// Decodes an ambisonic signal of order N to two ears.
class AmbisonicBinauralDecoder {
 public:
  AmbisonicBinauralDecoder() = default;
  AmbisonicBinauralDecoder(const AmbisonicBinauralDecoder&) = delete;
  AmbisonicBinauralDecoder& operator=(const AmbisonicBinauralDecoder&) = delete;
  ~AmbisonicBinauralDecoder() { release(); }

  // 0, or kOutOfMemory.
  std::int32_t initialize(Memory& memory, const kyxa::fft::Setup* fft, const KyxHQ::HRTFDataSet& set, std::int32_t order,
                          std::int32_t channelMode, std::int32_t frames);
  void release();
  // The field's rotation relative to the listener; the next block crossfades to it.
  void setOrientation(const float listenerRotation[9], const KyxHQ::HRTFDataSet& set);
  // Planar input (channels channelStride floats apart) or interleaved (stride = channel count).
  void process(const float* input, std::uint64_t channelStride, bool planar, float* left, float* right, std::int32_t frames);

  AmbisonicBlockConvolver* convolver() { return convolver_; }
  std::int32_t channelCount() const { return channelCount_; }
  float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool started = false;

 private:
  Memory* memory_ = nullptr;
  AmbisonicBlockConvolver* convolver_ = nullptr;
  std::int32_t channelCount_ = 0;
  float* inputBuffer_ = nullptr;
  std::int32_t frameCount_ = 0;
};

// One block of an ambisonic stream: render mode −2 is mono (half of W on both ears),
// −1 binaural through the decoder at 0.4.
void renderAmbisonicStream(AmbisonicBinauralDecoder& decoder, std::int32_t renderMode, const float* input,
                           std::uint64_t channelStride, bool planar, float* left, float* right, std::int32_t frames,
                           const float listenerRotation[9], const KyxHQ::HRTFDataSet& set);

}  // namespace xr::audio
