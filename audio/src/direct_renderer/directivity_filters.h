#pragma once

#include <cstdint>

#include "direct_renderer/memory.h"
#include "platform/memory.h"

namespace kyxa::fft {
struct Setup;
}

namespace KyxHQ {

// The built-in talker directivity: 13 minimum-phase filters for the angles 0, 15,
// ..., 180 degrees between the source's forward direction and the listener, and
// per-band gains for the same angles.
class DirectivityFilterBank {
 public:
  static constexpr int kAngles = 13;

  DirectivityFilterBank() = default;
  DirectivityFilterBank(const DirectivityFilterBank&) = delete;
  DirectivityFilterBank& operator=(const DirectivityFilterBank&) = delete;
  ~DirectivityFilterBank() { release(); }

  // 0, or xr::audio::kOutOfMemory.
  std::int32_t build(xr::audio::Memory& memory);
  void release();
  bool built() const { return fft_ != nullptr; }

  // Filters both 128-tap responses in place with the pattern at the angle,
  // mixed with no filtering by 1 − intensity.
  void filterResponses(float angle, float* left, float* right, std::int32_t length, float intensity);
  // The four band gains of the pattern at the angle, mixed with 1 by 1 − intensity.
  void bandGainsAt(float angle, float out[4], float intensity) const;

  float bandGain(int angleIndex, int band) const { return bandGains_[angleIndex][band]; }

 private:
  xr::audio::ComplexArray3 spectra_;  // [angle][1][256 complex]; the first 256 floats of a row are used
  float bandGains_[kAngles][4] = {};
  kyxa::fft::Setup* fft_ = nullptr;
  kyxa::AlignedArray<float> blended_, work_, workSpectrum_, product_, identity_;
};

}  // namespace KyxHQ
