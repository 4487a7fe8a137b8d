#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/memory.h"
#include "platform/sample_buffer.h"

namespace kyxa {

// {b0, b1, b2, a1, a2} of y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2: a peaking
// filter of peak gain V at normalised frequency f with quality q.
void designPeakingBiquad(float f, float v, float q, bool adjustQ, float coefficients[5]);

// Colours a multichannel signal with a changing set of resonances: one peaking
// biquad per resonance in series, then a broad compensation filter for the set's
// average boost. Bands persist across updates when matched by frequency, fade in
// and out, and every coefficient change is crossfaded.
class ResonanceFilterBank {
 public:
  struct Config {
    std::uint64_t channels = 1;
    float sampleRate = 48000.0f;
    float coefficientFadeTime = 0.05f;
    float fadeInTime = 0.2f;
    float fadeOutTime = 0.5f;
    float matchWidth = 0.16666667f;  // octaves
  };

  // A crossfading biquad: two coefficient sets with their own states.
  struct Biquad {
    float coefficients[2][5] = {{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}};
    AlignedArray<float> state;  // per lane group and set: x1, x2, y1, y2 of four lanes
    std::uint64_t crossfadeRemaining = 0;
    float position = 0.0f;
    float step = 0.0f;
    std::uint32_t current = 0;

    bool reshape(std::uint64_t groups);
    void startCrossfade(std::uint64_t length, std::uint64_t groups);
  };

  struct Band : Biquad {
    std::uint32_t stamp = 0;
    float frequency = 0.0f;
    float level = 0.0f;
    float decay = 0.0f;
    float q = 0.0f;
    float fadeLevel = 0.0f;
    float fadeTarget = 1.0f;
    float fadeRemaining = 0.0f;
    bool dirty = false;
  };

  bool configure(const Config& config);
  // Starts a pass of setResonance calls.
  void beginUpdate() { ++stamp_; }
  bool setResonance(float frequency, float level, float decay);
  // Filters frames first .. first + count - 1 of every channel in place.
  bool process(SampleBuffer& buffer, std::uint64_t first, std::uint64_t count);

  const std::vector<Band*>& activeBands() const { return active_; }
  const Biquad& compensation() const { return compensation_; }

 private:
  Band* findBand(float frequency);
  void fadeAndDesign(Band& band, std::uint64_t frames);
  void updateCompensation();
  void runBiquad(Biquad& filter, std::uint64_t frames);

  Config config_;
  float lowRatio_ = 1.0f, highRatio_ = 1.0f;
  std::uint32_t stamp_ = 0;
  std::vector<Band*> active_;
  std::vector<Band*> free_;
  std::vector<std::unique_ptr<Band>> pool_;
  Biquad compensation_;
  AlignedArray<float> work_;
  std::uint64_t groups_ = 1;
};

}  // namespace kyxa
