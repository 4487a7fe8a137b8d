#include <algorithm>
#include <cmath>

#include "geometric/geometric_audio_context.h"

namespace kyxa {

// A bin of the source's response holds its four band energies, then per coefficient
// the four bands' normalised values; the caller's array takes B values per
// coefficient, energy-weighted over the bins and normalised again at the end.
bool GeometricAudioContext::getSourceDirectIR(kyxAudioSource2_* source, kyxAudioListener_* listener,
                                              kyxAudioSourceDirectIR* directIR) {
  if (!sources_.recognise(source, this) || !listeners_.recognise(listener, this) || !directIR) return false;
  if (!directIR->bandGains || !directIR->sphericalHarmonics || !(source->flags.load() & 0x200u)) return false;
  const std::uint64_t bands = settings_.bands.size();
  const std::uint64_t coefficients = (settings_.shOrder + 1) * (settings_.shOrder + 1);
  if (directIR->bandCount < bands || directIR->sphericalHarmonicCount < bands * coefficients) return false;

  // The publish stage writes the response on the updating thread.
  publishLock_.lock();
  MutexUnlockGuard unlock(publishLock_);
  float* gains = directIR->bandGains;
  float* sh = directIR->sphericalHarmonics;
  std::fill(gains, gains + bands, 0.0f);
  std::fill(sh, sh + bands * coefficients, 0.0f);
  const DirectResponse& response = source->directResponse;
  const std::uint64_t shared = std::min<std::uint64_t>(bands, 4);
  const std::uint64_t filled = std::min<std::uint64_t>(coefficients, 16);
  std::uint64_t paths = 0;
  for (std::uint32_t i = 0; i < response.binCount; ++i) {
    const float* bin = response.bin(i);
    bool heard = false;
    for (std::uint64_t b = 0; b < shared; ++b) {
      gains[b] += bin[b];
      heard = heard || bin[b] > 0.0f;
      for (std::uint64_t k = 0; k < filled; ++k) sh[k * bands + b] += bin[b] * bin[4 + k * 4 + b];
    }
    if (heard) ++paths;
  }
  const float level = std::exp(listener->directGainDb * 0.115129255f);
  for (std::uint64_t b = 0; b < bands; ++b) {
    if (gains[b] > 0.0f) {
      for (std::uint64_t k = 0; k < filled; ++k) sh[k * bands + b] /= gains[b];
    }
    gains[b] = std::sqrt(gains[b] * source->soundPower) * level;
  }
  directIR->pathLength = response.minimumPathLength;
  directIR->delay = response.minimumDelay;
  directIR->pathCount = paths;
  return true;
}

}  // namespace kyxa
