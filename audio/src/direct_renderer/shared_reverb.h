#pragma once

#include <cstdint>

#include "platform/float_matrix.h"
#include "platform/memory.h"
#include "platform/random.h"

namespace KyxHQ {

// A four-lane delay line (lane b belongs to band b) with four lane coefficients.
struct ReverbDelayLine {
  kyxa::AlignedArray<float> data;
  std::uint32_t position = 0;
  std::uint32_t length = 0;
  alignas(16) float coefficient[4] = {};

  bool setLength(std::uint32_t samples);  // zeroes the line; false when memory is short
  float* at() { return data.data() + 4 * std::size_t(position); }
  // Silences the line, keeping its length and coefficients.
  void clear() {
    data.zero();
    position = 0;
  }
  void advance() { position = position + 1 == length ? 0 : position + 1; }
};

struct ReverbLoop {
  ReverbDelayLine comb;     // coefficient: the loop's per-band decay gain
  ReverbDelayLine allpass;  // coefficient: the allpass gain, alike in all lanes
};

struct ReverbUnit {
  ReverbDelayLine diffusers[4];
  ReverbLoop loops[3];
};

// Decodes the room's first-order directional weights onto six axis directions:
// A (4 x 6) encodes them, P = Aᵀ (A Aᵀ)⁻¹ (6 x 4) is its pseudo-inverse.
struct WallDecoder {
  kyxa::FloatMatrix a;
  kyxa::FloatMatrix p;
  bool build();
};

// The engine's shared four-band late reverb: four units of three comb-allpass
// loops and four diffusers, mixed into first-order ambisonics (W, Y, Z, X).
class SharedReverb {
 public:
  // Frames processed line by line at a time (fewer when a line is shorter).
  static constexpr std::int32_t kReverbChunk = 64;

  // The owner's generator state at creation.
  static kyxa::Random initialGenerator() { return kyxa::Random(0x1ce5e75432777ull, 0xdf8a9113cd305e6aull); }

  // Draws the delay lengths from the owner's generator and sizes the lines, once: later
  // calls keep them. Runs where allocating is allowed, before the first configure.
  // False when memory is short.
  bool sizeLines(float sampleRate, kyxa::Random& generator);
  bool linesSized() const { return unitCount_ == 4; }

  // times and gains per band, weights as four first-order channels of four bands; the
  // lines sized before. The first configuration sets the matrices at once; after it a
  // changed mix starts a ramp of rampSeconds from the matrices in use, and the same mix
  // again leaves a running ramp to land as it would. Allocates nothing; false before
  // sizeLines.
  bool configure(const float times[4], const float gains[4], const float weights[16], const WallDecoder& decoder,
                 float sampleRate, float rampSeconds);
  // Adds the reverb of `frames` four-lane input samples into four planar output
  // channels `stride` floats apart, from `offset`.
  void process(const float* input, float* output, std::uint64_t stride, std::uint64_t offset, std::int32_t frames);

  // Silences every delay line; the lengths, coefficients and matrices stay.
  void clearLines();

  bool configured() const { return !firstConfiguration_; }
  const ReverbUnit& unit(int u) const { return units_[u]; }
  const float* currentMatrix(int u) const { return current_[u]; }
  const float* targetMatrix(int u) const { return target_[u]; }
  float rampTime() const { return rampTime_; }

 private:
  ReverbUnit units_[4];
  std::int32_t unitCount_ = 0;
  alignas(16) float current_[4][16] = {};  // per unit, output channel c row of four lanes
  alignas(16) float target_[4][16] = {};
  float bandGains_[4] = {1, 1, 1, 1};
  bool firstConfiguration_ = true;
  std::int32_t shortestLine_ = 1;  // frames of the shortest delay line
  float rampTime_ = 0;
  float sampleRate_ = 48000;
  // What the line coefficients were last worked out from.
  float coefficientRate_ = 0;
  float coefficientTimes_[4] = {};
  float coefficientDiffusion_[4] = {};
};

}  // namespace KyxHQ
