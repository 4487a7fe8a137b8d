/*
 * Derives one HRTF set from another by changing its format, sample rate, length or orientation.
 * Each conversion copies the layout to the target, adjusts it, allocates matching shells through
 * HRTFConversion and then fills them response by response, so the target must be a different
 * object from the source. ResponseCodec and the HRTFData scratch do the transforms. Without a
 * caller's scratch the object's mutable workspace is written even by const methods, so concurrent
 * calls on one object each need their own scratch.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "dsp/hrtf/hrtf.h"
#include "dsp/hrtf/hrtf_signal.h"
#include "dsp/sh/sh_rotation.h"
#include "geometric/sh_basis.h"

namespace kyxa {

// Shared steps of the conversions.
struct HRTFConversion {
  // Target shells of the source's radii and counts, with copied directions.
  static bool copyShells(const HRTF& source, HRTF& target) {
    // addShell puts equal radii behind existing ones, so target shell s corresponds to source
    // shell s, which the callers rely on when indexing both lists. The new shells hold
    // uninitialised responses and no search tree.
    for (const auto& shell : source.shells) {
      std::int64_t index = target.addShell(shell->radius, shell->count);
      if (index < 0) return false;
      if (target.domain == HRTFDomain::Spatial) target.shells[std::size_t(index)]->directions = shell->directions;
    }
    return true;
  }

  // Delay of every channel of one direction, relative to the earliest channel.
  static void estimateDelays(const HRTF& hrtf, const HRTFShell& shell, std::uint64_t entry, HRTFData& scratch,
                             float* delays) {
    // The doubled size zero-pads the envelopes, so the circular correlation does not wrap and
    // positive and negative lags stay apart.
    const std::uint64_t n = hrtf.fftSize, n2 = 2 * n;
    ResponseCodec codec{hrtf.length, n, 0, scratch};
    std::vector<std::vector<float>> spectra(hrtf.channelCount, std::vector<float>(n2));
    std::vector<float> time(n), envelope(n2);
    for (std::uint64_t c = 0; c < hrtf.channelCount; ++c) {
      std::fill(time.begin(), time.end(), 0.0f);
      codec.convert(hrtf.format, shell.response(c, entry, hrtf.stride), TimeDomain, time.data());
      std::fill(envelope.begin(), envelope.end(), 0.0f);
      // Envelopes are correlated instead of raw taps, so the peak follows the energy of the
      // response and not the sign or phase of its oscillation.
      hrtf.computeEnvelope(time.data(), envelope.data(), &scratch);
      scratch.realForward(n2, envelope.data(), spectra[c].data());
    }
    std::vector<std::int64_t> lags(hrtf.channelCount, 0);
    std::vector<float> cross(n2), correlation(n2);
    for (std::uint64_t c = 1; c < hrtf.channelCount; ++c) {
      const auto& r = spectra[0];
      const auto& s = spectra[c];
      // Ordered real spectra hold the two purely real bins, 0 and n2 / 2, in the first two floats,
      // so these multiply separately. The other bins get conj(r) * s, whose inverse transform
      // peaks at the lag of channel c behind channel 0.
      cross[0] = r[0] * s[0];
      cross[1] = r[1] * s[1];
      for (std::uint64_t k = 1; k < n; ++k) {
        cross[2 * k] = r[2 * k] * s[2 * k] + r[2 * k + 1] * s[2 * k + 1];
        cross[2 * k + 1] = r[2 * k] * s[2 * k + 1] - r[2 * k + 1] * s[2 * k];
      }
      scratch.realInverse(n2, cross.data(), correlation.data());
      // Starting from zero leaves the lag at 0 when no correlation value is positive, as for a
      // silent channel. Of equal peaks the first wins.
      std::uint64_t best = 0;
      float bestValue = 0.0f;
      for (std::uint64_t lag = 0; lag < n2; ++lag) {
        if (correlation[lag] > bestValue) {
          bestValue = correlation[lag];
          best = lag;
        }
      }
      // The upper half of the circular result holds negative lags: with n = 256, index 507 means
      // 507 - 512 = -5.
      lags[c] = best >= n ? std::int64_t(best) - std::int64_t(n2) : std::int64_t(best);
    }
    // Shifts the lags so that the smallest delay is 0: lags 0, -5 and 3 become 5, 0 and 8.
    std::int64_t earliest = std::min<std::int64_t>(0, *std::min_element(lags.begin(), lags.end()));
    for (std::uint64_t c = 0; c < hrtf.channelCount; ++c) delays[c] = float(lags[c] - earliest);
  }
};

void HRTF::toSpectrum(const float* time, float* spectrum, HRTFData* scratch) const {
  ResponseCodec{length, fftSize, 0, scratchOf(scratch)}.toSpectrum(TimeDomain, time, spectrum);
}

void HRTF::toTimeDomain(const float* spectrum, float* time, HRTFData* scratch) const {
  std::vector<float> copy(spectrum, spectrum + fftSize), full(fftSize);
  scratchOf(scratch).realInverse(fftSize, copy.data(), full.data());
  // The inverse is unscaled, hence the division. The output must hold fftSize floats, since the
  // part beyond length is zeroed.
  for (std::uint64_t t = 0; t < fftSize; ++t) time[t] = t < length ? full[t] / float(fftSize) : 0.0f;
}

void HRTF::computeEnvelope(const float* time, float* envelope, HRTFData* scratch) const {
  const std::uint64_t n = fftSize;
  HRTFData& data = scratchOf(scratch);
  std::vector<float> a(2 * n, 0.0f), b(2 * n);
  for (std::uint64_t t = 0; t < length; ++t) a[2 * t] = time[t];
  data.complexForward(n, a.data(), b.data());
  // Builds the Hilbert transform in the spectrum: positive frequencies are multiplied by -i and
  // negative ones by +i, while the constant part is dropped. Bin n / 2 is real for real input, so
  // it turns imaginary and does not reach the real part read below.
  b[0] = b[1] = 0.0f;
  for (std::uint64_t k = 1; k < n; ++k) {
    float re = b[2 * k], im = b[2 * k + 1];
    if (k <= n / 2) {
      b[2 * k] = im;
      b[2 * k + 1] = -re;
    } else {
      b[2 * k] = -im;
      b[2 * k + 1] = re;
    }
  }
  data.complexInverse(n, b.data(), a.data());
  for (std::uint64_t t = 0; t < length; ++t) {
    float h = a[2 * t] / float(n);
    // Magnitude of the analytic signal. Only the first length floats are written, so callers that
    // need zero padding clear the buffer first.
    envelope[t] = std::sqrt(time[t] * time[t] + h * h);
  }
}

bool HRTF::convertFormat(HRTF& target, std::uint32_t to, std::uint32_t phase, HRTFData* scratchRecord) const {
  // Rejects unknown formats before the target is touched; later failures leave it already cleared
  // or partly built.
  if (to > MagnitudePhase || format > MagnitudePhase) return false;
  HRTFData& scratch = scratchOf(scratchRecord);
  copyLayout(target);
  // Must precede copyShells, because the format decides the stride and whether addShell allocates
  // delays.
  target.setFormat(to);
  const bool fromDelays = hasDelays();
  const bool toDelays = to == Magnitude || to == LogMagnitude;
  // Delays cannot be estimated from spherical-harmonic coefficients.
  if (toDelays && !fromDelays && domain != HRTFDomain::Spatial) return false;
  if (!HRTFConversion::copyShells(*this, target)) return false;
  const std::uint64_t n = fftSize;
  ResponseCodec codec{length, n, phase, scratch};
  std::vector<float> spectrum(n), converted(std::max(n, length)), delays(channelCount);
  for (std::size_t s = 0; s < shells.size(); ++s) {
    const HRTFShell& shell = *shells[s];
    HRTFShell& out = *target.shells[s];
    for (std::uint64_t k = 0; k < shell.count; ++k) {
      if (toDelays) {
        if (fromDelays) {
          for (std::uint64_t c = 0; c < channelCount; ++c) delays[c] = shell.delays.row(c)[k];
        } else {
          HRTFConversion::estimateDelays(*this, shell, k, scratch, delays.data());
        }
        for (std::uint64_t c = 0; c < channelCount; ++c) out.delays.row(c)[k] = delays[c];
      }
      for (std::uint64_t c = 0; c < channelCount; ++c) {
        const float* source = shell.response(c, k, stride);
        float* stored = out.response(c, k, target.stride);
        // Delays either do not exist in the source or were carried over above, so the samples
        // convert directly. Only a source with delays and a target without them needs the steps
        // below.
        if (!fromDelays || toDelays) {
          codec.convert(format, source, to, stored);
          continue;
        }
        // The delay of a magnitude response becomes timing of the response.
        const float d = shell.delays.row(c)[k];
        codec.toSpectrum(format, source, spectrum.data());
        if (to == TimeDomain) {
          codec.fromSpectrum(TimeDomain, spectrum.data(), converted.data());
          // The shift is whole samples: a delay of 2.7 moves the taps by 2. Negative delays count
          // as 0, and the cap at length keeps the copy size from wrapping, leaving only zeros for
          // a larger delay.
          std::uint64_t shift = std::min<std::uint64_t>(length, d > 0 ? std::uint64_t(d) : 0);
          std::fill(stored, stored + shift, 0.0f);
          std::memcpy(stored + shift, converted.data(), (length - shift) * sizeof(float));
          continue;
        }
        // A delay of d samples turns bin k by -2 * pi * k * d / n, so fractions survive here. With
        // n = 256, d = 1 and bin 64 the angle is -pi / 2. Bins 0 and n / 2 share the first two
        // floats as real values and are left alone.
        for (std::uint64_t bin = 1; bin < n / 2; ++bin) {
          float a = -2.0f * std::numbers::pi_v<float> * float(bin) * d / float(n);
          float re = spectrum[2 * bin], im = spectrum[2 * bin + 1];
          spectrum[2 * bin] = re * std::cos(a) - im * std::sin(a);
          spectrum[2 * bin + 1] = re * std::sin(a) + im * std::cos(a);
        }
        codec.fromSpectrum(to, spectrum.data(), stored);
      }
    }
  }
  return true;
}

bool HRTF::resample(HRTF& target, std::uint64_t newLength, float newRate) const {
  if (format != TimeDomain || sampleRate <= 0 || newRate <= 0) return false;
  copyLayout(target);
  target.sampleRate = newRate;
  // Sets the new stride before any shell is allocated, and would drop shells added earlier.
  target.setLength(newLength);
  if (!HRTFConversion::copyShells(*this, target)) return false;
  const double ratio = double(newRate) / sampleRate;
  // At most 31 taps, fewer for short responses: a length of 10 gives 19, and a length of 0 gives
  // none, so every output is zero.
  const std::uint64_t taps = std::min<std::uint64_t>(length ? 2 * length - 1 : 0, 31);
  // Cut-off in cycles per source sample, just below the lower of the two Nyquist limits: from
  // 48000 to 24000 Hz the ratio is 0.5 and f is 0.2495, which suppresses aliasing.
  const double f = 0.499 * std::min(1.0, ratio);
  struct Tap {
    std::uint64_t index;
    float weight;
  };
  // The weights depend only on the output index, so one table serves all shells, channels and
  // directions.
  std::vector<Tap> matrix(newLength * taps);
  for (std::uint64_t j = 0; j < newLength; ++j) {
    // Output position in source samples: at a ratio of 0.5, output 10 is centred on source sample
    // 20.
    double p = double(j) / ratio;
    for (std::uint64_t k = 0; k < taps; ++k) {
      double position = std::floor(p - double(taps) / 2 + double(k));
      double d = position - p;
      double x = 2 * std::numbers::pi * f * d;
      double sinc = x == 0 ? 1.0 : std::sin(x) / x;
      // Hann window centred on p: 1 at d = 0, falling to 0 at half the tap count.
      double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (d / double(taps) + 0.5));
      bool inside = position >= 0 && position < double(length);
      // Taps outside the response get weight 0 and index 0, so the inner loop below reads without
      // bounds checks.
      matrix[j * taps + k] = inside ? Tap{std::uint64_t(position), float(2 * f * sinc * window)} : Tap{0, 0.0f};
    }
  }
  for (std::size_t s = 0; s < shells.size(); ++s) {
    const HRTFShell& shell = *shells[s];
    HRTFShell& out = *target.shells[s];
    for (std::uint64_t c = 0; c < channelCount; ++c) {
      for (std::uint64_t k = 0; k < shell.count; ++k) {
        const float* in = shell.response(c, k, stride);
        float* result = out.response(c, k, target.stride);
        for (std::uint64_t j = 0; j < newLength; ++j) {
          float sum = 0.0f;
          for (std::uint64_t t = 0; t < taps; ++t) sum += in[matrix[j * taps + t].index] * matrix[j * taps + t].weight;
          result[j] = sum;
        }
      }
    }
  }
  return true;
}

bool HRTF::changeLength(HRTF& target, std::uint64_t newLength, float newRate, HRTFData* scratchRecord) const {
  HRTFData& scratch = scratchOf(scratchRecord);
  if (newRate != sampleRate) {
    if (format == TimeDomain) return resample(target, newLength, newRate);
    HRTFSHParameters parameters;
    parameters.method = 3;
    parameters.interpolate = 1;
    parameters.maxOrder = 9;
    HRTF time, resampled;
    // Other formats go through spatial taps, are resampled there and are then prepared back in the
    // original domain and format. The intermediate sets are local, so the target is passed only to
    // the last step, and a failure skips the steps after it.
    return prepare(time, length, sampleRate, HRTFDomain::Spatial, TimeDomain, 0, parameters, &scratch) &&
           time.resample(resampled, newLength, newRate) &&
           resampled.prepare(target, newLength, newRate, domain, format, 0, parameters, &scratch);
  }
  copyLayout(target);
  target.setLength(newLength);
  if (!HRTFConversion::copyShells(*this, target)) return false;
  const std::uint64_t newN = target.fftSize;
  ResponseCodec oldCodec{length, fftSize, 0, scratch};
  ResponseCodec newCodec{newLength, newN, 0, scratch};
  std::vector<float> time(std::max(fftSize, newN)), spectrum(std::max(fftSize, newN));
  for (std::size_t s = 0; s < shells.size(); ++s) {
    const HRTFShell& shell = *shells[s];
    HRTFShell& out = *target.shells[s];
    // Delays count samples, and the rate is unchanged on this path, so they stay valid.
    if (!shell.delays.empty()) out.delays.assign(shell.delays);
    for (std::uint64_t c = 0; c < channelCount; ++c) {
      for (std::uint64_t k = 0; k < shell.count; ++k) {
        const float* in = shell.response(c, k, stride);
        float* result = out.response(c, k, target.stride);
        const std::uint64_t kept = std::min(length, newLength);
        if (format == TimeDomain) {
          std::memcpy(result, in, kept * sizeof(float));
          std::fill(result + kept, result + newLength, 0.0f);
        } else if (newN == fftSize) {
          // Spectral layouts depend on the transform size alone: going from 200 to 250 taps keeps
          // 256 points, so the stored values are copied.
          std::memcpy(result, in, storedLength(format) * sizeof(float));
        } else {
          std::fill(time.begin(), time.end(), 0.0f);
          oldCodec.convert(format, in, TimeDomain, time.data());
          // Clears what the old transform left beyond the kept taps, so the new one sees a
          // truncated or zero-padded response.
          std::fill(time.begin() + std::ptrdiff_t(kept), time.end(), 0.0f);
          newCodec.convert(TimeDomain, time.data(), format, result);
        }
      }
    }
  }
  return true;
}

bool HRTF::rotate(HRTF& target, const float m[9]) const {
  if (shells.empty()) return false;
  copyLayout(target);
  if (!HRTFConversion::copyShells(*this, target)) return false;
  for (std::size_t s = 0; s < shells.size(); ++s) {
    const HRTFShell& shell = *shells[s];
    HRTFShell& out = *target.shells[s];
    if (domain == HRTFDomain::Spatial) {
      out.responses.assign(shell.responses);
      out.delays.assign(shell.delays);
      for (std::uint64_t k = 0; k < shell.count; ++k) {
        const auto& v = shell.directions[k];
        // The matrix is read with its columns stored one after another: direction (1, 0, 0)
        // becomes (m[0], m[1], m[2]). The responses stay with their entries and only the
        // directions move.
        out.directions[k] = {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
                             m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
      }
      continue;
    }
    // Adding 0.5 rounds the root to the nearest integer: 16 coefficients give order 3, while 10
    // give order 2, whose 9 coefficients do not match, so they are copied. An empty shell gives
    // -1.
    const int order = int(std::floor(std::sqrt(float(shell.count)) + 0.5f)) - 1;
    // Beyond order 19, or for a partial last order, the coefficients stay as they are.
    if (order < 0 || order > kMaxSHRotationOrder || shCount(order) != shell.count) {
      out.responses.assign(shell.responses);
      out.delays.assign(shell.delays);
      continue;
    }
    SHRotationHolder rotation(order, m);
    if (!rotation.blocks()) return false;
    for (std::uint64_t c = 0; c < channelCount; ++c) {
      // Rotation mixes coefficients of the same channel; the stride steps from one coefficient's
      // response to the next. Delays hold one float per coefficient, hence the stride of 1.
      applySHRotation(order, rotation.blocks(), shell.responses.row(c), out.responses.row(c), stride, stride);
      if (!shell.delays.empty()) applySHRotation(order, rotation.blocks(), shell.delays.row(c), out.delays.row(c), 1, 1);
    }
  }
  return true;
}

}  // namespace kyxa
