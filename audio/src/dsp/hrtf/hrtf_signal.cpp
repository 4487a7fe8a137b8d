/*
 * Converts a filter response between stored formats, with a packed spectrum as the common form:
 * slot 0 holds the real bin 0, slot 1 the real bin n / 2, slots 2k and 2k + 1 the two parts of bin
 * k. ResponseCodec::convert copies equal formats, handles some magnitude pairs directly and sends
 * the rest through toSpectrum and fromSpectrum. Magnitudes carry no phase, so magnitudeToSpectrum
 * constructs one. The inverse transforms are unscaled, hence the divisions by n.
 */
#include "dsp/hrtf/hrtf_signal.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/hrtf/hrtf.h"

namespace kyxa {

void magnitudeToSpectrum(const float* magnitudes, float* spectrum, std::uint64_t n, std::uint32_t phase,
                         bool logarithmic, HRTFData& scratch) {
  auto magnitude = [&](std::uint64_t k) { return logarithmic ? std::pow(10.0f, magnitudes[k]) : magnitudes[k]; };
  std::vector<float> a(2 * n, 0.0f), b(2 * n), time(n);
  if (n < 2) {
    spectrum[0] = magnitude(0);
    return;
  }
  if (phase == 1) {
    for (std::uint64_t k = 0; k <= n / 2; ++k) {
      a[2 * k] = magnitude(k);
      if (k > 0 && k < n / 2) a[2 * (n - k)] = magnitude(k);
    }
    scratch.complexInverse(n, a.data(), b.data());
    // A real, symmetric spectrum gives an impulse centred on sample 0; rotating it by n / 2 turns
    // that into a linear-phase delay. With n = 8, sample 0 lands at 4 and sample 5 at 1.
    for (std::uint64_t k = 0; k < n; ++k) time[(k + n / 2) % n] = b[2 * k] / float(n);
    scratch.realForward(n, time.data(), spectrum);
    return;
  }
  const float smallest = 1.17549435e-38f;
  for (std::uint64_t k = 0; k <= n / 2; ++k) {
    float m = magnitude(k);
    // log(0) would be minus infinity and the transform would spread it over the whole cepstrum, so
    // tiny magnitudes count as 1 here. This touches the derived phase; the bins up to n / 2 take
    // their given magnitude again below.
    a[2 * k] = m > smallest ? std::log(m) : 0.0f;
    if (k > 0 && k < n / 2) a[2 * (n - k)] = a[2 * k];
  }
  scratch.complexInverse(n, a.data(), b.data());  // the real cepstrum, unscaled
  // Folds the second half of the cepstrum, conjugated, onto the first; once the rest is zeroed,
  // the forward transform yields the minimum phase as its imaginary part.
  for (std::uint64_t k = 1; k <= n / 2; ++k) {
    b[2 * k] += b[2 * (n - k)];
    b[2 * k + 1] -= b[2 * (n - k) + 1];
  }
  for (std::uint64_t k = n / 2 + 1; k < n; ++k) b[2 * k] = b[2 * k + 1] = 0.0f;
  scratch.complexForward(n, b.data(), a.data());
  for (std::uint64_t k = 0; k < n; ++k) {
    float p = a[2 * k + 1] / float(n);
    float m = k <= n / 2 ? magnitude(k) : std::exp(a[2 * k] / float(n));
    a[2 * k] = m * std::cos(p);
    a[2 * k + 1] = m * std::sin(p);
  }
  scratch.complexInverse(n, a.data(), b.data());
  for (std::uint64_t k = 0; k < n; ++k) time[k] = b[2 * k] / float(n);
  scratch.realForward(n, time.data(), spectrum);
}

void ResponseCodec::toSpectrum(std::uint32_t format, const float* stored, float* spectrum) const {
  switch (format) {
    case TimeDomain: {
      std::vector<float> padded(n, 0.0f);
      // Needs length <= n; the floats after length stay zero.
      std::memcpy(padded.data(), stored, length * sizeof(float));
      scratch.realForward(n, padded.data(), spectrum);
      break;
    }
    case Spectrum: std::memcpy(spectrum, stored, n * sizeof(float)); break;
    case Magnitude:
    case LogMagnitude: magnitudeToSpectrum(stored, spectrum, n, phase, format == LogMagnitude, scratch); break;
    case MagnitudePhase:
      spectrum[0] = stored[0];
      if (n > 1) spectrum[1] = stored[1];
      for (std::uint64_t k = 1; k < n / 2; ++k) {
        spectrum[2 * k] = stored[2 * k] * std::cos(stored[2 * k + 1]);
        spectrum[2 * k + 1] = stored[2 * k] * std::sin(stored[2 * k + 1]);
      }
      break;
    default: std::memset(spectrum, 0, n * sizeof(float)); break;
  }
}

void ResponseCodec::fromSpectrum(std::uint32_t format, float* spectrum, float* stored) const {
  auto magnitudeAt = [&](std::uint64_t k) {
    if (k == 0) return std::fabs(spectrum[0]);
    if (k == n / 2) return std::fabs(spectrum[1]);
    return std::sqrt(spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]);
  };
  switch (format) {
    case TimeDomain: {
      std::vector<float> time(n);
      scratch.realInverse(n, spectrum, time.data());
      for (std::uint64_t t = 0; t < length; ++t) stored[t] = time[t] / float(n);
      break;
    }
    case Spectrum: std::memcpy(stored, spectrum, n * sizeof(float)); break;
    case Magnitude:
    case LogMagnitude:
      for (std::uint64_t k = 0; k <= n / 2; ++k) {
        float m = n == 1 ? std::fabs(spectrum[0]) : magnitudeAt(k);
        // A magnitude of 0 becomes minus infinity, which std::pow turns back into 0 on reading.
        stored[k] = format == LogMagnitude ? std::log10(m) : m;
      }
      break;
    case MagnitudePhase:
      // Bins 0 and n / 2 are real and have no phase slot, so their sign is dropped: -0.5 is stored
      // as 0.5.
      stored[0] = std::fabs(spectrum[0]);
      if (n > 1) stored[1] = std::fabs(spectrum[1]);
      for (std::uint64_t k = 1; k < n / 2; ++k) {
        stored[2 * k] = magnitudeAt(k);
        stored[2 * k + 1] = std::atan2(spectrum[2 * k + 1], spectrum[2 * k]);
      }
      break;
    default: break;
  }
}

void ResponseCodec::convert(std::uint32_t from, const float* source, std::uint32_t to, float* target) const {
  const std::uint64_t bins = n / 2 + 1;
  const bool fromMagnitude = from == Magnitude || from == LogMagnitude;
  const bool toMagnitude = to == Magnitude || to == LogMagnitude;
  if (from == to) {
    std::uint64_t count = from == TimeDomain ? length : (fromMagnitude ? bins : n);
    std::memcpy(target, source, count * sizeof(float));
    return;
  }
  if (fromMagnitude && toMagnitude) {
    for (std::uint64_t k = 0; k < bins; ++k) target[k] = to == LogMagnitude ? std::log10(source[k]) : std::pow(10.0f, source[k]);
    return;
  }
  if (from == MagnitudePhase && toMagnitude) {
    for (std::uint64_t k = 0; k < bins; ++k) {
      // Bin n / 2 sits in slot 1: for n = 8, bins 0 to 4 read slots 0, 2, 4, 6 and 1.
      float m = k == 0 ? source[0] : (k == n / 2 ? source[1] : source[2 * k]);
      target[k] = to == LogMagnitude ? std::log10(m) : m;
    }
    return;
  }
  std::vector<float> spectrum(n);
  toSpectrum(from, source, spectrum.data());
  fromSpectrum(to, spectrum.data(), target);
}

}  // namespace kyxa
