#include "direct_renderer/band_filters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kyxa {

void CrossoverFilterBank::design(const FrequencyBands& bands, float sampleRate) {
  const float sqrt2 = std::numbers::sqrt2_v<float>;
  for (int stage = 0; stage < 3; ++stage) {
    if (stage >= bands.count() - 1) {
      if (stage > 0) std::copy(&stages[stage - 1][0][0], &stages[stage - 1][0][0] + 20, &stages[stage][0][0]);
      continue;
    }
    const float c = std::max(bands.edge(stage) / sampleRate, 0.0f);
    const float k = std::tan(std::numbers::pi_v<float> * std::min(c, 0.499f));
    const float d = 1 + sqrt2 * k + k * k;
    const float a1 = 2 * (k * k - 1) / d, a2 = (1 - sqrt2 * k + k * k) / d;
    const float lowPass[] = {k * k / d, 2 * k * k / d, k * k / d, a1, a2};
    const float highPass[] = {1 / d, -2 / d, 1 / d, a1, a2};
    for (int lane = 0; lane < 4; ++lane)
      for (int i = 0; i < kBiquadCoefficients; ++i) stages[stage][i][lane] = lane <= stage ? lowPass[i] : highPass[i];
  }
}

void CrossoverState::process(const CrossoverFilterBank& bank, const float* input, float* bandsOut, std::uint64_t count) {
  for (std::uint64_t n = 0; n < count; ++n) {
    float v[4] = {input[n], input[n], input[n], input[n]};
    for (int stage = 0; stage < 3; ++stage) {
      const auto& c = bank.stages[stage];
      for (int pass = 0; pass < 2; ++pass) {
        auto& h = history[stage][pass];
        for (int lane = 0; lane < 4; ++lane) {
          const float y = c[kB0][lane] * v[lane] + c[kB1][lane] * h[0][lane] + c[kB2][lane] * h[1][lane] -
                          c[kA1][lane] * h[2][lane] - c[kA2][lane] * h[3][lane];
          h[1][lane] = h[0][lane];
          h[0][lane] = v[lane];
          h[3][lane] = h[2][lane];
          h[2][lane] = y;
          v[lane] = y;
        }
      }
    }
    std::copy(v, v + 4, bandsOut + 4 * n);
  }
}

namespace {

// Limits a middle band that stands more than five times above or below both neighbours.
float limitAgainstNeighbours(float below, float middle, float above) {
  if (middle / below > 5 && middle / above > 5) return 5 * std::max(below, above);
  if (middle / below < 0.2f && middle / above < 0.2f) return 0.2f * std::min(below, above);
  return middle;
}

}  // namespace

void designShelfSections(const float* gains, int bandCount, const FrequencyBands& bands, float sampleRate,
                         float (*sections)[kBiquadCoefficients]) {
  float g[12];
  for (int b = 0; b < bandCount; ++b) g[b] = std::max(gains[b], 1e-5f);
  for (int b = 1; b + 1 < bandCount; ++b) g[b] = limitAgainstNeighbours(g[b - 1], g[b], g[b + 1]);
  const float sqrt2 = std::numbers::sqrt2_v<float>;
  for (int s = 0; s + 1 < bandCount; ++s) {
    const float r = g[s + 1] / g[s];
    const float w = std::min(std::max(bands.edge(std::min(s, bands.count() - 1)) / sampleRate, 0.0001f), 0.499f);
    const float q = 1 / std::tan(std::numbers::pi_v<float> * w);
    const float t = std::sqrt(1 / r);
    const float u = std::sqrt(t) * sqrt2 * q, v = sqrt2 / std::sqrt(t) * q;
    const float n = 1 / (v + 1 / t + q * q);
    float* c = sections[s];
    c[kB0] = (u + t + q * q) * r * n;
    c[kB1] = (t - q * q) * 2 * r * n;
    c[kB2] = (t - u + q * q) * r * n;
    c[kA1] = (1 / t - q * q) * 2 * n;
    c[kA2] = (1 / t - v + q * q) * n;
  }
  for (int i = kB0; i <= kB2; ++i) sections[0][i] *= g[0];
}

void designBandShelves(const float gains[4], const FrequencyBands& bands, float sampleRate, BandShelves& out) {
  designShelfSections(gains, 4, bands, sampleRate, out.sections);
}

}  // namespace kyxa
