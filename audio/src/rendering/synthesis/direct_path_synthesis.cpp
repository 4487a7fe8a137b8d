#include "rendering/synthesis/direct_path_synthesis.h"

#include <algorithm>
#include <cmath>

#include "dsp/simd/kernels.h"
#include "rendering/kernels/gain_ramp.h"
#include "rendering/synthesis/band_shelf_cascade.h"

namespace kyxa {

bool renderDirectPathAmbisonic(const DirectPathInput& in, SampleBuffer& response, AlignedArray<float>& work) {
  constexpr int kBands = 4, kVectors = 17;
  const std::uint64_t start = std::uint64_t(std::floor(std::max(0.0f, in.delay - in.offset) * in.sampleRate));
  float total[kBands] = {}, moments[16][kBands] = {};
  for (std::uint64_t e = 0; e < in.entryCount; ++e) {
    const float* entry = in.entries + e * kVectors * kBands;
    for (int b = 0; b < kBands; ++b) {
      total[b] += entry[b];
      for (int k = 0; k < 16; ++k) moments[k][b] += entry[b] * entry[kBands * (k + 1) + b];
    }
  }
  if (total[0] + total[1] + total[2] + total[3] > 1e-15f) {
    for (int b = 0; b < kBands; ++b) {
      const float inverse = total[b] == 0.0f ? 0.0f : reciprocalEstimate(total[b]);
      for (auto& m : moments) m[b] *= inverse;
    }
  }
  float amplitudes[kBands];
  for (int b = 0; b < kBands; ++b) amplitudes[b] = std::sqrt(total[b]);
  BandShelfCascade cascade;
  if (!in.bands || !cascade.design(amplitudes, kBands, *in.bands, in.sampleRate)) return false;
  if (!work.resize(in.length)) return false;
  cascade.impulseResponse(work.data(), in.length);
  if (start >= response.frames()) return true;
  const std::uint64_t frames = std::min(in.length, response.frames() - start);
  const std::uint64_t channels = std::min<std::uint64_t>(response.channels(), 16);
  for (std::uint64_t c = 0; c < channels; ++c) {
    const float* m = moments[c];
    const float gain = (m[0] + m[1] + m[2] + m[3]) / kBands;
    simd::multiplyAdd(response.channel(c) + start, work.data(), gain, frames);
  }
  return true;
}

}  // namespace kyxa
