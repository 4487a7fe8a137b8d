/*
 * Converts an impulse response to another sample rate inside its own buffer, leaving it untouched
 * when the rates are equal or the arguments are out of range. One rate pair at one length goes
 * through a windowed-sinc table, designed on first use and shared afterwards; other cases
 * interpolate between neighbouring taps. Both routes read from a stack copy and end by zeroing the
 * unused tail.
 */
#include "direct_renderer/hrtf_resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace KyxHQ {

namespace {

constexpr int kBranches = 147;  // 44100 / 300
constexpr int kStep = 160;      // 48000 / 300
constexpr int kTaps = 24;
constexpr int kTable = kBranches * kTaps;
// The table's centre lies at 1763.5 upsampled samples, and 1763.5 / 160 is about 11 outputs;
// skipping that many keeps the response aligned with its input.
constexpr int kDelay = 11;

// Zeroth-order modified Bessel function, for the Kaiser window.
double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 30; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

std::array<float, kTable> designLowPass() {
  std::array<float, kTable> table{};
  const double upRate = 48000.0 * kBranches;
  const double cutoff = 20000.0 / upRate;  // cycles per upsampled sample
  const double centre = (kTable - 1) / 2.0;
  const double beta = 8.0;
  double sum = 0;
  for (int k = 0; k < kTable; ++k) {
    const double t = double(k) - centre;
    const double sinc = t == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * t) / (M_PI * t);
    const double r = t / (centre + 1);
    const double window = besselI0(beta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(beta);
    table[std::size_t(k)] = float(sinc * window);
    sum += sinc * window;
  }
  // Only one upsampled position in 147 holds an input sample, so the table sums to 147 and each
  // branch to about 1.
  for (float& v : table) v = float(double(v) * kBranches / sum);  // unit gain per output sample
  return table;
}

}  // namespace

const float* polyphaseLowPass() {
  static const std::array<float, kTable> table = designLowPass();
  return table.data();
}

void resampleResponse(float* taps, std::int32_t length, std::int32_t fromRate, std::int32_t toRate, bool allowPolyphase) {
  if (fromRate == toRate || toRate < 16000 || toRate > 48000 || fromRate <= 0 || length <= 0 || length > 4096) return;
  // 128 taps from 48 to 44.1 kHz become 117; a rising rate keeps the old length and cuts what
  // falls past it.
  const std::int32_t n = std::int32_t(std::min<std::int64_t>(std::int64_t(length) * toRate / fromRate, length));
  float input[4096];
  // Outputs overwrite taps that later outputs still read, hence the copy.
  std::memcpy(input, taps, sizeof(float) * std::size_t(length));
  if (allowPolyphase && toRate == 44100 && fromRate == 48000 && length == 128) {
    const float* h = polyphaseLowPass();
    // Output j sits at upsampled position 160 j; input i at 147 i.
    for (std::int32_t j = 0; j < n + kDelay; ++j) {
      const std::int64_t position = std::int64_t(j) * kStep;
      // Output 1 sits at 160: its newest input is 1 and its branch 13.
      const std::int32_t branch = std::int32_t(position % kBranches);
      const std::int64_t newest = position / kBranches;
      float sum = 0;
      for (int k = 0; k < kTaps; ++k) {
        const std::int64_t i = newest - k;
        if (i >= 0 && i < length) sum += input[i] * h[branch + kBranches * k];
      }
      if (j >= kDelay) taps[j - kDelay] = sum;
    }
  } else {
    const double ratio = double(fromRate) / double(toRate);
    for (std::int32_t i = 0; i < n; ++i) {
      const double x = double(i) * ratio;
      const std::int32_t k = std::int32_t(x);
      const float f = float(x - double(k));
      const float a = k < length ? input[k] : 0.0f, b = k + 1 < length ? input[k + 1] : 0.0f;
      taps[i] = a + (b - a) * f;
    }
  }
  std::fill(taps + n, taps + length, 0.0f);
}

}  // namespace KyxHQ
