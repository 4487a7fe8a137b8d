/*
 * Turns a magnitude spectrum into a causal impulse response: the logarithm goes to the cepstrum,
 * its folded half gives the phase, and a last transform gives the samples.
 */
#include "direct_renderer/minimum_phase.h"

#include <cmath>

#include "dsp/fft/fft_setup.h"

namespace KyxHQ {

void minimumPhaseResponse(const kyxa::fft::Setup* setup, std::int32_t n, const float* magnitude,
                          std::complex<float>* scratch, float* work, float* out, std::int32_t count) {
  const std::size_t size = std::size_t(n);
  float* data = reinterpret_cast<float*>(scratch);
  for (std::size_t k = 0; k <= size / 2; ++k) {
    // The tiny addend keeps the logarithm finite: a magnitude of 0 gives about -87.3.
    const float logMagnitude = std::log(std::fabs(magnitude[k]) + 1.1754944e-38f);
    scratch[k] = logMagnitude;
    if (k > 0 && k < size - k) scratch[size - k] = logMagnitude;
  }
  kyxa::fft::transformOrdered(setup, data, data, work, 1);
  // Fold the cepstrum onto its causal half.
  for (std::size_t k = 1; k < (size + 1) / 2; ++k) scratch[k] += std::conj(scratch[size - k]);
  // For n = 8, bins 5 to 7 are cleared after folding, while 0 and 4 stay single.
  for (std::size_t k = size / 2 + 1; k < size; ++k) scratch[k] = 0;
  kyxa::fft::transformOrdered(setup, data, data, work, 0);
  for (std::size_t k = 0; k < size; ++k) {
    // The transforms are unscaled, so the division by n happens here.
    const float phase = k == 0 ? 0.0f : scratch[k].imag() / float(n);
    scratch[k] = std::polar(std::fabs(magnitude[k]), phase);
  }
  kyxa::fft::transformOrdered(setup, data, data, work, 1);
  for (std::int32_t t = 0; t < count && t < n; ++t) out[t] = scratch[t].real() / float(n);
}

}  // namespace KyxHQ
