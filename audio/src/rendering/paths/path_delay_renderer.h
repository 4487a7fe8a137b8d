#pragma once

#include <algorithm>
#include <cstdint>

#include "direct_renderer/band_filters.h"
#include "dsp/filters/delay_line.h"
#include "platform/memory.h"
#include "platform/sample_buffer.h"

namespace kyxa {

// Splits a block into four bands (one per lane) through the crossover, with
// flush-to-zero on for the call.
struct BandFilterBank {
  static void process(const CrossoverFilterBank& coefficients, CrossoverState& state, float* out, const float* in,
                      std::uint64_t count);
};

// Traced paths of one source as delayed, band-weighted copies of its signal: the
// band-split source is written into a ring of four-lane frames, and every path
// reads it at its own gliding delay (Doppler) and adds its four band gains, per
// output channel, into the output. Paths that are not refreshed fade out and are
// retired. Taps are paths: current and target delay (s), own rate (s/s), fade
// remaining (s), gain slot, last-seen stamp and flags. The gain table holds per
// output channel and slot the four current, then the four target band gains.
class PathDelayRenderer : public MultiTapDelay {
 public:
  static constexpr std::uint32_t kFading = 1u << 3;
  static constexpr std::uint32_t kDiffuse = 2;
  static constexpr std::uint32_t kEarly = 4;
  static constexpr std::uint32_t kDiffuseKey = 1;

  // One early path: its path map accumulator (band energies, then W, Y, Z and X
  // per band), its energy-time sum and its weight (the energy it was summed with).
  struct EarlyPath {
    std::uint32_t key;
    const float* accumulator;
    float delaySum;
    float weight;
  };
  // The gain and delay of an update's paths.
  struct Update {
    std::uint32_t stamp;
    float gain;     // energy factor of the early paths
    bool snap;      // take the new gains at once instead of ramping
    float delay;    // diffuse path
    float rate;     // diffuse path's own rate
  };

  // Ring channels = config.channels, output channels = config.rows (tapStride 4).
  bool configure(const Config& config, float fadeTime, float rampTime);

  // Band-splits one block of every ring channel into the ring.
  bool write(const CrossoverFilterBank& coefficients, const SampleBuffer& input, std::uint64_t frames);
  // Reads every path from the ring and adds it into the output channels.
  bool render(SampleBuffer& output, std::uint64_t frames);
  bool process(const CrossoverFilterBank& coefficients, const SampleBuffer& input, SampleBuffer& output,
               std::uint64_t frames);

  // The path of the key, refreshed to the current stamp; a new path starts at
  // initialDelay with zero gains. Null when memory is short.
  Tap* acquirePath(std::uint32_t key, float initialDelay);
  // Sets the current stamp to the update's, then refreshes the early paths.
  void updateEarlyPaths(const Update& update, const EarlyPath* paths, std::uint64_t count);
  // One diffuse path (key 1) from n entries of 17 band vectors: a weight, then 16
  // energy-weighted harmonic coefficients.
  void updateDiffusePath(const Update& update, const float* entries, std::uint64_t count);

  // The four-band send of the last written block (ring channel 0), taken from the
  // ring the send delay earlier (at most what the ring still holds): calls
  // visit(frames, count, offset) for each contiguous run up to the ring's end.
  template <class Visit>
  void forEachSendRun(std::uint64_t frames, Visit&& visit) const {
    if (ringChannels_ == 0 || ringFrames_ < frames) return;
    const auto delay = std::min(std::uint64_t(sendDelay_ * config_.sampleRate + 0.5f), ringFrames_ - frames);
    for (std::uint64_t done = 0, position = (blockStart_ + ringFrames_ - delay) % ringFrames_; done < frames;) {
      const std::uint64_t run = std::min(frames - done, ringFrames_ - position);
      visit(ring_.data() + position * 4, run, done);
      done += run;
      position = (position + run) % ringFrames_;
    }
  }
  // How long the send lags the signal written into the ring, in seconds.
  void setSendDelay(float seconds) { sendDelay_ = std::max(seconds, 0.0f); }

  std::uint32_t currentStamp() const { return stamp_; }
  std::uint64_t activePaths() const { return taps_.size(); }
  std::uint64_t slotHighWater() const { return tapCount_; }
  const float* gains(std::uint64_t channel, std::uint32_t slot) const { return state_.row(channel) + 8 * slot; }

 private:
  float* gainsOf(std::uint64_t channel, std::uint32_t slot) { return state_.row(channel) + 8 * slot; }
  void setGains(const Tap& tap, std::uint64_t channels, const float (*values)[4], bool snap);
  void renderPath(std::uint32_t key, Tap& tap, SampleBuffer& output, std::uint64_t frames);

  float fadeTime_ = 0.0f;
  float rampTime_ = 0.0f;
  std::uint32_t stamp_ = 0;
  AlignedArray<float> ring_;
  std::uint64_t ringChannels_ = 0;
  std::uint64_t ringFrames_ = 0;  // the shape the ring was made for
  std::uint64_t writePosition_ = 0;
  std::uint64_t blockStart_ = 0;
  float sendDelay_ = 0.0f;
  AlignedArray<CrossoverState> filters_;  // one per ring channel
  AlignedArray<float> bands_;             // ring channels x frames four-lane frames
};

}  // namespace kyxa
