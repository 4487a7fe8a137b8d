#include "augmentation.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace lipsync_networks {

namespace {

using lipsync_speech::LabelledAudio;
using Complex = std::complex<float>;

// In-place radix-2 transform of a power-of-two length; inverse without the 1/n.
void fft(std::vector<Complex>& x, bool inverse) {
  const std::size_t n = x.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = (inverse ? 2.0 : -2.0) * std::numbers::pi / static_cast<double>(length);
    for (std::size_t start = 0; start < n; start += length) {
      for (std::size_t k = 0; k < length / 2; ++k) {
        const Complex w(static_cast<float>(std::cos(angle * k)), static_cast<float>(std::sin(angle * k)));
        const Complex a = x[start + k], b = w * x[start + k + length / 2];
        x[start + k] = a + b;
        x[start + k + length / 2] = a - b;
      }
    }
  }
}

// The smoothed log magnitude of a spectrum: its real cepstrum up to a quefrency
// below any voice's pitch period.
std::vector<float> logEnvelope(const std::vector<Complex>& spectrum, std::size_t lifter) {
  const std::size_t n = spectrum.size();
  std::vector<Complex> c(n);
  for (std::size_t k = 0; k < n; ++k) c[k] = std::log(std::abs(spectrum[k]) + 1e-9f);
  fft(c, true);
  for (std::size_t q = lifter; q <= n - lifter; ++q) c[q] = 0.0f;
  fft(c, false);
  std::vector<float> envelope(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) envelope[k] = c[k].real() / static_cast<float>(n);
  return envelope;
}

// A biquad (direct form I) over the samples.
void biquad(std::vector<float>& samples, const double b[3], const double a[3]) {
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (float& s : samples) {
    const double x = s;
    const double y = (b[0] * x + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2) / a[0];
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    s = static_cast<float>(y);
  }
}

// Second-order Butterworth high or low pass at a frequency.
void butterworth(std::vector<float>& samples, int rate, double hz, bool highPass) {
  const double w = 2.0 * std::numbers::pi * hz / rate;
  const double alpha = std::sin(w) / std::numbers::sqrt2;
  const double c = std::cos(w);
  const double b0 = highPass ? (1 + c) / 2 : (1 - c) / 2;
  const double b[3] = {b0, highPass ? -(1 + c) : 1 - c, b0};
  const double a[3] = {1 + alpha, -2 * c, 1 - alpha};
  biquad(samples, b, a);
}

}  // namespace

LabelledAudio changeSpeed(const LabelledAudio& audio, double factor) {
  LabelledAudio faster = audio;
  faster.sampleRate = static_cast<int>(std::lround(audio.sampleRate * factor));
  LabelledAudio out = lipsync_speech::resample(faster, audio.sampleRate);
  return out;
}

void warpVocalTract(LabelledAudio& audio, double factor) {
  // Square-root Hann windows at half overlap: the frames add back to the input
  // where the gains are one.
  constexpr std::size_t kSize = 512, kHop = kSize / 2;
  const std::size_t lifter = static_cast<std::size_t>(audio.sampleRate) / 800;  // 1.25 ms
  std::vector<float> window(kSize);
  for (std::size_t i = 0; i < kSize; ++i) {
    window[i] = static_cast<float>(std::sin(std::numbers::pi * (static_cast<double>(i) + 0.5) / kSize));
  }
  const std::vector<float>& in = audio.samples;
  std::vector<float> out(in.size() + kSize, 0.0f);
  std::vector<Complex> frame(kSize);
  for (std::size_t start = 0; start < in.size() + kHop; start += kHop) {
    for (std::size_t i = 0; i < kSize; ++i) {
      // Frames from half a frame before the first sample to past the last, so that
      // every sample is covered twice.
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(start + i) - static_cast<std::ptrdiff_t>(kHop);
      frame[i] = at >= 0 && static_cast<std::size_t>(at) < in.size() ? window[i] * in[static_cast<std::size_t>(at)] : 0.0f;
    }
    fft(frame, false);
    const std::vector<float> envelope = logEnvelope(frame, lifter);
    for (std::size_t k = 0; k <= kSize / 2; ++k) {
      // The envelope that was at k / factor now lies at k.
      const double from = std::min(static_cast<double>(k) / factor, static_cast<double>(kSize / 2));
      const auto low = static_cast<std::size_t>(from);
      const std::size_t high = std::min(low + 1, kSize / 2);
      const auto t = static_cast<float>(from - static_cast<double>(low));
      const float warped = (1.0f - t) * envelope[low] + t * envelope[high];
      const float gain = std::exp(std::clamp(warped - envelope[k], -6.0f, 6.0f));
      frame[k] *= gain;
      if (k > 0 && k < kSize / 2) frame[kSize - k] *= gain;
    }
    fft(frame, true);
    for (std::size_t i = 0; i < kSize; ++i) {
      const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(start + i) - static_cast<std::ptrdiff_t>(kHop);
      if (at >= 0) out[static_cast<std::size_t>(at)] += window[i] * frame[i].real() / static_cast<float>(kSize);
    }
  }
  out.resize(in.size());
  audio.samples = std::move(out);
}

void tilt(LabelledAudio& audio, float c) {
  float previous = 0.0f;
  for (float& s : audio.samples) {
    const float x = s;
    s = x - c * previous;
    previous = x;
  }
}

void headsetBand(LabelledAudio& audio) {
  for (int pass = 0; pass < 2; ++pass) {
    butterworth(audio.samples, audio.sampleRate, 300.0, true);
    if (audio.sampleRate > 14000) butterworth(audio.samples, audio.sampleRate, 7000.0, false);
  }
}

void muLaw(LabelledAudio& audio) {
  constexpr float kMu = 255.0f;
  const float logMu = std::log1p(kMu);
  for (float& s : audio.samples) {
    const float x = std::clamp(s, -1.0f, 1.0f);
    const float coded = std::round(std::copysign(std::log1p(kMu * std::abs(x)) / logMu, x) * 127.0f) / 127.0f;
    s = std::copysign((std::pow(1.0f + kMu, std::abs(coded)) - 1.0f) / kMu, coded);
  }
}

LabelledAudio augmented(const LabelledAudio& spoken, lipsync_speech::Random& random) {
  LabelledAudio audio = changeSpeed(spoken, random.between(0.9f, 1.1f));
  const std::uint32_t choice = random.next();
  const float warp = random.between(0.85f, 1.15f);
  const float slope = random.between(-0.5f, 0.6f);
  // Half of the utterances keep the synthesizer's own voice and microphone. Of the
  // others, the vocal tract changes in four of five, the tilt in half, the headset
  // band in three of ten, mu-law in one of five; the choices from separate bits.
  if ((choice >> 4) % 2 == 0) return audio;
  if ((choice >> 8) % 5 != 0) warpVocalTract(audio, warp);
  if ((choice >> 12) % 2 == 0) tilt(audio, slope);
  if ((choice >> 16) % 10 < 3) headsetBand(audio);
  if ((choice >> 20) % 5 == 0) muLaw(audio);
  return audio;
}

}  // namespace lipsync_networks
