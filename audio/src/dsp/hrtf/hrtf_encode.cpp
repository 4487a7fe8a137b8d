/*
 * Converts an HRTF between measured directions and spherical-harmonic coefficients, one shell at a
 * time, into a target whose layout is copied first. toSphericalHarmonics chooses between a
 * least-squares fit on the shell's own directions, a projection of lookups on a fixed direction
 * set, and a phase alignment that hands its result to one of those two. fromSphericalHarmonics
 * evaluates the coefficients on a direction set chosen for their order. Delays, where present, go
 * through the same sums as the responses.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "dsp/hrtf/hrtf.h"
#include "dsp/hrtf/least_squares.h"
#include "geometric/direction_sets.h"
#include "geometric/sh_basis.h"

namespace kyxa {
namespace {

constexpr float kFourPi = 4.0f * std::numbers::pi_v<float>;

// Directions may be stored at any length, so they are normalized first. A zero vector is passed on
// as (0, 0, 0) instead of causing a division by zero.
void unitBasis(int order, const std::array<float, 3>& d, float* out) {
  float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float s = length > 0 ? 1.0f / length : 0.0f;
  evaluateSHBasis(order, d[0] * s, d[1] * s, d[2] * s, out);
}

// Multiplies one complex bin by e^(i * angle): (1, 0) turned by pi / 2 becomes (0, 1). Bin 0 must
// not be passed, because its two floats are the separate real values of the first and last
// frequency.
void rotateBin(float* spectrum, std::uint64_t bin, float angle) {
  float re = spectrum[2 * bin], im = spectrum[2 * bin + 1];
  spectrum[2 * bin] = re * std::cos(angle) - im * std::sin(angle);
  spectrum[2 * bin + 1] = re * std::sin(angle) + im * std::cos(angle);
}

}  // namespace

bool HRTF::toSphericalHarmonics(HRTF& target, const HRTFSHParameters& parameters, HRTFData* scratch) const {
  if (domain == HRTFDomain::SphericalHarmonic) return target.assign(*this);
  if (parameters.method == 1) return encodeByDesign(target, parameters, scratch);
  // The alignment rotates complex bins, so methods 2 and 3 in another format fall through to the
  // plain least-squares fit.
  if ((parameters.method == 2 || parameters.method == 3) && format == Spectrum)
    return encodeTimeAligned(target, parameters, scratch);
  return encodeLeastSquares(target, parameters);
}

bool HRTF::encodeLeastSquares(HRTF& target, const HRTFSHParameters& parameters) const {
  const int order = int(std::min<std::uint64_t>(parameters.maxOrder, 50));
  const std::uint64_t k = shCount(order);
  copyLayout(target);
  target.domain = HRTFDomain::SphericalHarmonic;
  const std::uint64_t stored = getStoredLength();
  std::vector<float> basis(k);
  for (const auto& shellPointer : shells) {
    const HRTFShell& shell = *shellPointer;
    std::int64_t index = target.addShell(shell.radius, k);
    if (index < 0) return false;
    HRTFShell& out = *target.shells[std::size_t(index)];
    std::vector<double> a(shell.count * k);
    for (std::uint64_t i = 0; i < shell.count; ++i) {
      unitBasis(order, shell.directions[i], basis.data());
      for (std::uint64_t j = 0; j < k; ++j) a[i * k + j] = basis[j];
    }
    // The matrix depends on the directions alone, so one factorization per shell serves all
    // channels, stored values and delays; only the right-hand side changes.
    LeastSquaresSolver solver;
    if (!solver.factorize(a, shell.count, k)) return false;
    std::vector<double> b(shell.count), x(k);
    for (std::uint64_t c = 0; c < channelCount; ++c) {
      for (std::uint64_t j = 0; j < stored; ++j) {
        for (std::uint64_t i = 0; i < shell.count; ++i) b[i] = shell.response(c, i, stride)[j];
        if (!solver.solve(b.data(), x.data())) return false;
        for (std::uint64_t coefficient = 0; coefficient < k; ++coefficient)
          out.response(c, coefficient, stride)[j] = float(x[coefficient]);
      }
      if (hasDelays()) {
        for (std::uint64_t i = 0; i < shell.count; ++i) b[i] = shell.delays.row(c)[i];
        if (!solver.solve(b.data(), x.data())) return false;
        for (std::uint64_t coefficient = 0; coefficient < k; ++coefficient) out.delays.row(c)[coefficient] = float(x[coefficient]);
      }
    }
  }
  return true;
}

bool HRTF::encodeByDesign(HRTF& target, const HRTFSHParameters& parameters, HRTFData* scratchRecord) const {
  HRTFData& scratch = scratchOf(scratchRecord);
  const int maxOrder = int(std::min<std::uint64_t>(parameters.maxOrder, 9));
  const std::uint64_t maxK = shCount(maxOrder);
  std::uint64_t designCount = 0;
  const float* design = directionSet(9, designCount);
  const std::uint64_t stored = getStoredLength();
  // Equal share of the sphere's area for each sampling direction, which makes the weighted sums
  // below approximate integrals over the sphere.
  const float weight = kFourPi / float(designCount);
  copyLayout(target);
  target.domain = HRTFDomain::SphericalHarmonic;
  // Non-const access for the lazy search trees of the lookups.
  HRTF& self = const_cast<HRTF&>(*this);
  std::vector<float> basis(designCount * maxK);
  for (std::uint64_t d = 0; d < designCount; ++d) evaluateSHBasis(maxOrder, design[3 * d], design[3 * d + 1], design[3 * d + 2], basis.data() + d * maxK);
  for (const auto& shellPointer : shells) {
    HRTFShell& shell = *shellPointer;
    // Samples: [direction][channel][value], delays [direction][channel].
    std::vector<float> samples(designCount * channelCount * stored), delays(designCount * channelCount, 0.0f);
    FloatMatrix sample;
    if (!sample.resize(channelCount, stored)) return false;
    for (std::uint64_t d = 0; d < designCount; ++d) {
      // The result of the lookup is not checked; clearing first means a failed one contributes
      // zeros, not the previous direction's values.
      sample.zero();
      self.interpolateShell(shell, 0.0f, parameters.interpolate != 0, design + 3 * d, sample,
                            hasDelays() ? delays.data() + d * channelCount : nullptr, scratch);
      for (std::uint64_t c = 0; c < channelCount; ++c)
        std::memcpy(samples.data() + (d * channelCount + c) * stored, sample.row(c), stored * sizeof(float));
    }
    std::vector<float> coefficients(maxK * channelCount * stored, 0.0f), delayCoefficients(maxK * channelCount, 0.0f);
    std::vector<float> expansion(channelCount * stored), delayExpansion(channelCount);
    float previousResponse = 3.4028235e38f, previousDelay = 3.4028235e38f;
    int order = 0;
    for (;; ++order) {
      // Order n adds functions n * n to shCount(n) - 1, for instance 4 to 8 at order 2. Each
      // coefficient is an independent weighted sum, so the lower ones stay valid and are not
      // recomputed.
      for (std::uint64_t k = std::uint64_t(order) * std::uint64_t(order); k < shCount(order); ++k) {
        for (std::uint64_t d = 0; d < designCount; ++d) {
          float y = basis[d * maxK + k] * weight;
          for (std::uint64_t c = 0; c < channelCount; ++c) {
            float* out = coefficients.data() + (k * channelCount + c) * stored;
            const float* in = samples.data() + (d * channelCount + c) * stored;
            for (std::uint64_t j = 0; j < stored; ++j) out[j] += y * in[j];
            delayCoefficients[k * channelCount + c] += y * delays[d * channelCount + c];
          }
        }
      }
      double responseError = 0, delayError = 0;
      for (std::uint64_t d = 0; d < designCount; ++d) {
        std::fill(expansion.begin(), expansion.end(), 0.0f);
        std::fill(delayExpansion.begin(), delayExpansion.end(), 0.0f);
        for (std::uint64_t k = 0; k < shCount(order); ++k) {
          float y = basis[d * maxK + k];
          for (std::uint64_t c = 0; c < channelCount; ++c) {
            const float* coefficient = coefficients.data() + (k * channelCount + c) * stored;
            for (std::uint64_t j = 0; j < stored; ++j) expansion[c * stored + j] += y * coefficient[j];
            delayExpansion[c] += y * delayCoefficients[k * channelCount + c];
          }
        }
        for (std::uint64_t c = 0; c < channelCount; ++c) {
          const float* in = samples.data() + (d * channelCount + c) * stored;
          for (std::uint64_t j = 0; j < stored; ++j) {
            double e = expansion[c * stored + j] - in[j];
            responseError += e * e;
          }
          double e = delayExpansion[c] - delays[d * channelCount + c];
          delayError += e * e;
        }
      }
      float response = float(std::sqrt(responseError / double(designCount * channelCount * stored)));
      float delay = float(std::sqrt(delayError / double(designCount * channelCount)));
      if (order == maxOrder) break;
      // The order keeps rising while the previous error exceeds the current one by at least one
      // percent: 0.50 to 0.49 gives 0.020 and goes on, 0.50 to 0.497 gives 0.006 and does not. The
      // huge starting value lets the first pass continue unless the error is already negligible.
      bool more = response >= 1.1920929e-7f && previousResponse / response - 1.0f >= 0.01f;
      if (!more) {
        // Once the response has settled, delays alone can still demand more bands, while their
        // error is at least 0.5 and still shrinking by that ratio.
        if (!hasDelays() || delay < 0.5f || previousDelay / delay - 1.0f < 0.01f) break;
      }
      previousResponse = response;
      previousDelay = delay;
    }
    // Each shell stops at its own order, so coefficient counts can differ between shells of one
    // target.
    const std::uint64_t count = shCount(order);
    std::int64_t index = target.addShell(shell.radius, count);
    if (index < 0) return false;
    HRTFShell& out = *target.shells[std::size_t(index)];
    for (std::uint64_t k = 0; k < count; ++k) {
      for (std::uint64_t c = 0; c < channelCount; ++c) {
        std::memcpy(out.response(c, k, stride), coefficients.data() + (k * channelCount + c) * stored, stored * sizeof(float));
        if (hasDelays()) out.delays.row(c)[k] = delayCoefficients[k * channelCount + c];
      }
    }
  }
  return true;
}

bool HRTF::encodeTimeAligned(HRTF& target, const HRTFSHParameters& parameters, HRTFData* scratchRecord) const {
  if (format != Spectrum) return false;
  HRTFData& scratch = scratchOf(scratchRecord);
  HRTF magnitudes, aligned;
  if (!convertFormat(magnitudes, Magnitude, 0, &scratch) || !magnitudes.convertFormat(aligned, Spectrum, 2, &scratch))
    return false;
  const float rate = sampleRate;
  const std::uint64_t n = fftSize;
  const float low = std::min(parameters.lowFrequency, parameters.highFrequency);
  const float high = std::max(parameters.lowFrequency, parameters.highFrequency);
  const float f1 = std::clamp(low / rate, 0.0f, 0.5f), f2 = std::clamp(high / rate, 0.0f, 0.5f);
  // First bins at or above the two corners. At 48000 Hz and 512 points, 1000 Hz gives 10.67, so k1
  // = 11, and 2000 Hz gives 21.33, so k2 = 22.
  const std::uint64_t k1 = std::uint64_t(std::ceil(float(n) * f1)), k2 = std::uint64_t(std::ceil(float(n) * f2));
  const float omega1 = 2.0f * std::numbers::pi_v<float> * f1;
  // One period of the lower corner in samples, 48 at 1000 Hz and 48000 Hz, capped at half the
  // transform; the 1e-6 avoids dividing by zero.
  const float common = std::min(rate / std::max(low, 1e-6f), float(n) / 2.0f);
  for (std::size_t s = 0; s < aligned.shells.size(); ++s) {
    HRTFShell& shell = *aligned.shells[s];
    const HRTFShell& timing = *magnitudes.shells[s];
    for (std::uint64_t k = 0; k < shell.count; ++k) {
      for (std::uint64_t c = 0; c < channelCount; ++c) {
        float* spectrum = shell.response(c, k, aligned.stride);
        const float d = timing.delays.row(c)[k];
        // Turning a bin by omega * d cancels a delay of d samples. Bins below k1 keep their phase,
        // and bin 0 is left out because of its packing.
        for (std::uint64_t bin = std::max<std::uint64_t>(k1, 1); bin < n / 2; ++bin) {
          float omega = 2.0f * std::numbers::pi_v<float> * float(bin) / float(n);
          float a = omega * d;
          if (bin < k2) {
            // Fades the cancellation in between the corners. The angle equals (omega - (1 - t) *
            // omega1) * d, near 0 at k1 and approaching omega * d at k2. With k1 = 11, k2 = 22 and
            // 512 points, bin 16 has t = 5 / 11 and turns by about 0.125 * d, not 0.196 * d.
            float t = k2 > k1 ? float(bin - k1) / float(k2 - k1) : 1.0f;
            a = ((omega - omega1) * (1.0f - t) + t * omega) * d;
          }
          rotateBin(spectrum, bin, a);
        }
        // This lag is the same for all directions and channels, so it shifts the responses
        // together and keeps them aligned to each other.
        for (std::uint64_t bin = 1; bin < n / 2; ++bin) {
          rotateBin(spectrum, bin, -2.0f * std::numbers::pi_v<float> * float(bin) / float(n) * common);
        }
      }
    }
  }
  // The encoders are called directly: aligned is a Spectrum and the method is still 2 or 3, so
  // toSphericalHarmonics would lead back here.
  return parameters.method == 2 ? aligned.encodeLeastSquares(target, parameters)
                                : aligned.encodeByDesign(target, parameters, &scratch);
}

bool HRTF::fromSphericalHarmonics(HRTF& target, HRTFData* scratchRecord) const {
  HRTFData& scratch = scratchOf(scratchRecord);
  copyLayout(target);
  target.domain = HRTFDomain::Spatial;
  const std::uint64_t stored = getStoredLength();
  HRTF& self = const_cast<HRTF&>(*this);
  FloatMatrix sample;
  if (!sample.resize(channelCount, stored)) return false;
  std::vector<float> delays(channelCount);
  for (const auto& shellPointer : shells) {
    HRTFShell& shell = *shellPointer;
    // Empty shells are carried over as they are; with a count of 0 the unsigned order computed
    // below would wrap around.
    if (shell.count == 0) {
      if (target.addShell(shell.radius, 0) < 0) return false;
      continue;
    }
    // Inverts count = (order + 1)^2: 16 coefficients give order 3, and so do 17 to 24.
    const std::uint64_t order = std::uint64_t(std::floor(std::sqrt(float(shell.count)))) - 1;
    std::uint64_t count = 0;
    const float* set = directionSetForOrder(order, count);
    std::int64_t index = target.addShell(shell.radius, count);
    if (index < 0) return false;
    HRTFShell& out = *target.shells[std::size_t(index)];
    for (std::uint64_t d = 0; d < count; ++d) {
      out.directions[d] = {set[3 * d], set[3 * d + 1], set[3 * d + 2]};
      // Weight 0 overwrites sample and delays, so neither needs clearing between directions. On
      // coefficients the lookup evaluates the basis and ignores the interpolate flag.
      self.interpolateShell(shell, 0.0f, true, set + 3 * d, sample, hasDelays() ? delays.data() : nullptr, scratch);
      for (std::uint64_t c = 0; c < channelCount; ++c) {
        std::memcpy(out.response(c, d, stride), sample.row(c), stored * sizeof(float));
        if (hasDelays()) out.delays.row(c)[d] = delays[c];
      }
    }
  }
  return true;
}

}  // namespace kyxa
