/*
 * Splits a mono signal into four bands with cascaded biquads run in four SIMD lanes, and
 * separately designs shelving sections that impose band gains without splitting. design turns band
 * edges into coefficients; process applies them and carries the filter history from one block to
 * the next. Both designs keep the edge below half the sample rate, where the tangent would blow
 * up.
 */
#include "direct_renderer/band_filters.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kyxa {

void CrossoverFilterBank::design(const FrequencyBands& bands, float sampleRate) {
  const float sqrt2 = std::numbers::sqrt2_v<float>;
  for (int stage = 0; stage < 3; ++stage) {
    if (stage >= bands.count() - 1) {
      // With fewer than four bands the spare stages repeat the one before. For three bands stage 2
      // equals stage 1, so lanes 2 and 3 have the same coefficients throughout.
      if (stage > 0) std::copy(&stages[stage - 1][0][0], &stages[stage - 1][0][0] + 20, &stages[stage][0][0]);
      continue;
    }
    const float c = std::max(bands.edge(stage) / sampleRate, 0.0f);
    // An edge at a quarter of the sample rate gives k = 1 and d = 3.414, hence a low pass with b0
    // = 0.293, a1 = 0 and a2 = 0.172.
    const float k = std::tan(std::numbers::pi_v<float> * std::min(c, 0.499f));
    const float d = 1 + sqrt2 * k + k * k;
    const float a1 = 2 * (k * k - 1) / d, a2 = (1 - sqrt2 * k + k * k) / d;
    const float lowPass[] = {k * k / d, 2 * k * k / d, k * k / d, a1, a2};
    const float highPass[] = {1 / d, -2 / d, 1 / d, a1, a2};
    // A band is high-passed at the edges below it and low-passed at the others: lane 1 gets high,
    // low, low.
    for (int lane = 0; lane < 4; ++lane)
      for (int i = 0; i < kBiquadCoefficients; ++i) stages[stage][i][lane] = lane <= stage ? lowPass[i] : highPass[i];
  }
}

// bandsOut needs 4 · count floats and must not overlap input, because the first output frame would
// already cover input samples 1 to 3.
void CrossoverState::process(const CrossoverFilterBank& bank, const float* input, float* bandsOut, std::uint64_t count) {
  // The four lanes at once, in the same order of operations as lane by lane.
  __m128 c[3][5], h[3][2][4];
  for (int stage = 0; stage < 3; ++stage) {
    for (int k = 0; k < 5; ++k) c[stage][k] = _mm_loadu_ps(bank.stages[stage][k]);
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 4; ++k) h[stage][pass][k] = _mm_loadu_ps(history[stage][pass][k]);
  }
  for (std::uint64_t n = 0; n < count; ++n) {
    __m128 v = _mm_set1_ps(input[n]);
    // Unrolled, so that the six sections' states stay in registers where they fit.
#pragma GCC unroll 3
    for (int stage = 0; stage < 3; ++stage) {
      const __m128* k = c[stage];
#pragma GCC unroll 2
      for (int pass = 0; pass < 2; ++pass) {
        __m128* s = h[stage][pass];
        const __m128 y = _mm_sub_ps(
            _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(k[kB0], v), _mm_mul_ps(k[kB1], s[0])), _mm_mul_ps(k[kB2], s[1])),
                       _mm_mul_ps(k[kA1], s[2])),
            _mm_mul_ps(k[kA2], s[3]));
        // The older sample is moved before the newer one is overwritten; the output then becomes
        // the input of the next pass.
        s[1] = s[0];
        s[0] = v;
        s[3] = s[2];
        s[2] = y;
        v = y;
      }
    }
    _mm_storeu_ps(bandsOut + 4 * n, v);
  }
  for (int stage = 0; stage < 3; ++stage)
    for (int pass = 0; pass < 2; ++pass)
      for (int k = 0; k < 4; ++k) _mm_storeu_ps(history[stage][pass][k], h[stage][pass][k]);
}

namespace {

// Limits a middle band that stands more than five times above or below both neighbours.
float limitAgainstNeighbours(float below, float middle, float above) {
  // For neighbours 1 and 1.5 a middle gain of 10 exceeds both fivefold and becomes 7.5. The
  // divisions rely on the caller's floor to keep the gains above zero.
  if (middle / below > 5 && middle / above > 5) return 5 * std::max(below, above);
  if (middle / below < 0.2f && middle / above < 0.2f) return 0.2f * std::min(below, above);
  return middle;
}

}  // namespace

void designShelfSections(const float* gains, int bandCount, const FrequencyBands& bands, float sampleRate,
                         float (*sections)[kBiquadCoefficients]) {
  // The array limits bandCount to 12.
  float g[12];
  for (int b = 0; b < bandCount; ++b) g[b] = std::max(gains[b], 1e-5f);
  // Runs upwards in place, so each band is compared with a lower neighbour that has already been
  // limited. The first and last bands are never changed.
  for (int b = 1; b + 1 < bandCount; ++b) g[b] = limitAgainstNeighbours(g[b - 1], g[b], g[b + 1]);
  const float sqrt2 = std::numbers::sqrt2_v<float>;
  for (int s = 0; s + 1 < bandCount; ++s) {
    const float r = g[s + 1] / g[s];
    const float w = std::min(std::max(bands.edge(std::min(s, bands.count() - 1)) / sampleRate, 0.0001f), 0.499f);
    const float q = 1 / std::tan(std::numbers::pi_v<float> * w);
    // The section has gain 1 at zero frequency and r at half the sample rate. For r = 1, t is 1
    // and u equals v, so numerator and denominator match and the signal passes unchanged.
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
  // The shelves only encode ratios, so the level of the lowest band is applied once here. Gains
  // 0.5, 0.25, 0.25, 0.5 give ratios 0.5, 1, 2, and this factor of 0.5 restores the absolute
  // values.
  for (int i = kB0; i <= kB2; ++i) sections[0][i] *= g[0];
}

void designBandShelves(const float gains[4], const FrequencyBands& bands, float sampleRate, BandShelves& out) {
  designShelfSections(gains, 4, bands, sampleRate, out.sections);
}

}  // namespace kyxa
