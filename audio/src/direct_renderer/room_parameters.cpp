/*
 * Derives a box room's absorption, reverb levels, decay times and directional weights from its
 * extents and wall reflections. Changes raise the dirty flag, and updateDerived recomputes the
 * cached values on the next query. Code that writes extents, reflections or clutter must raise the
 * flag, or the queries keep answering with old values.
 */
#include "direct_renderer/room_parameters.h"

#include <algorithm>
#include <cmath>

namespace KyxHQ {

namespace {

constexpr float kAirAbsorption[4] = {0.00028133392f, 0.0057001114f, 0.02766323f, 0.4641285f};
constexpr float kDefaultBandReflection[4] = {0.72124004f, 0.92769015f, 0.93430227f, 0.91010541f};

float totalAbsorption(const RoomParameters& room, int b) { return room.absorptionArea[b] + room.airAbsorption[b]; }

}  // namespace

void RoomParameters::setContextDefaults() {
  for (int w = 0; w < 6; ++w) {
    wallReflection[w] = 0.9f;
    std::copy(kDefaultBandReflection, kDefaultBandReflection + 4, bandReflection[w]);
  }
  dirty = true;
}

void RoomParameters::updateDerived() {
  if (!dirty) return;
  const float w = dimensions[0], h = dimensions[1], d = dimensions[2];
  const float volume = w * h * d, surface = 2 * (h * d + w * h + w * d);
  for (int b = 0; b < 4; ++b) {
    float alpha[6];
    // The factor is 1 / 0.97, so a wall at the analyzer's cap of 0.97 with a band reflection of 1
    // absorbs practically nothing.
    for (int i = 0; i < 6; ++i) alpha[i] = 1 - wallReflection[i] * bandReflection[i][b] * 1.0309278f;
    const float mean = surface > 0 ? ((alpha[0] + alpha[1]) * h * d + (alpha[2] + alpha[3]) * h * w + (alpha[4] + alpha[5]) * w * d) / surface : 1.0f;
    // The offset keeps the logarithm finite when the mean absorption is 1.
    absorptionArea[b] = -surface * std::log(1.000001f - mean);
    airAbsorption[b] = volume * kAirAbsorption[b];
  }
  const float unit[4] = {1, 1, 1, 1};
  // Must follow the loop, since the levels read the absorption just stored.
  computeReverbLevels(*this, (w + h + d) / 6, unit, reverbReference);
  dirty = false;
}

void computeReverbLevels(const RoomParameters& room, float distance, const float power[4], float out[4]) {
  const float s = room.dimensions[0] + room.dimensions[1] + room.dimensions[2];
  // Keeps the distance between a sixth and a third of the summed extents, each at least 1: an 8 x
  // 3 x 5 room turns 1 m into 2.67 and 10 m into 5.33.
  const float r = std::min(std::max(std::max(1.0f, s / 6), distance), std::max(1.0f, s / 3));
  for (int b = 0; b < 4; ++b) {
    const float absorption = totalAbsorption(room, b);
    const float intensity = power[b] / (12.566371f * r * r);
    if (!(absorption > 0) || !(intensity > 0)) {
      out[b] = 0;
      continue;
    }
    // This form equals the square root of the intensity, so the result compares amplitudes. A
    // clutter of 1 scales the level to about 0.032.
    const float direct = std::exp(1.1512926f * std::log10(intensity));
    const float total = std::exp(1.1512926f * std::log10(4 / absorption + intensity));
    out[b] = (total - direct) / direct * std::exp(-3.4538777f * room.clutter[b]);
  }
}

void RoomParameters::computeReverbSend(float distance, const float power[4], float out[4]) {
  updateDerived();
  computeReverbLevels(*this, distance, power, out);
  // Unit power at the reference distance gives 1.
  for (int b = 0; b < 4; ++b) out[b] = reverbReference[b] > 0 ? out[b] / reverbReference[b] : 0.0f;
}

void RoomParameters::computeReverbParameters(const float listener[3], float times[4], float levels[4], float weights[16]) {
  updateDerived();
  const float volume = dimensions[0] * dimensions[1] * dimensions[2];
  if (times) {
    for (int b = 0; b < 4; ++b) {
      const float absorption = totalAbsorption(*this, b);
      // A volume of 120 with an absorption of 20 gives 0.96 s.
      times[b] = absorption > 0 ? std::clamp(0.16f * volume / absorption, 0.0f, 10.0f) : 0.0f;
    }
  }
  if (levels) std::copy(reverbReference, reverbReference + 4, levels);
  if (!weights) return;
  std::fill(weights, weights + 16, 0.0f);
  float sum = 0;
  for (float r : wallReflection) sum += r;
  if (!(sum > 0)) return;
  const float* c = followListener || !positionGiven ? listener : position;
  for (int wall = 0; wall < 6; ++wall) {
    const int axis = wall / 2;
    float v[3];
    for (int i = 0; i < 3; ++i) v[i] = c[i] - listener[i];
    v[axis] += (wall % 2 == 0 ? 0.5f : -0.5f) * dimensions[axis];
    for (int i = 0; i < 3; ++i) {
      if (i == axis) continue;
      const float half = dimensions[i] / 2;
      // Leaves the offset to the nearest point of the wall: 5 along an axis with half extent 4
      // becomes 1, and anything within the half extent becomes 0.
      v[i] = std::fabs(v[i]) >= half ? std::copysign(std::fabs(v[i]) - half, v[i]) : 0.0f;
    }
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0)
      for (float& x : v) x /= length;
    // Each wall weighs in by its share of the total reflection, which the check above keeps above
    // zero.
    const float weight = wallReflection[wall] * 0.282095f / sum;
    const float channel[4] = {weight, -weight * v[0], weight * v[1], weight * v[2]};
    for (int ch = 0; ch < 4; ++ch)
      for (int b = 0; b < 4; ++b) weights[4 * ch + b] += channel[ch];
  }
}

}  // namespace KyxHQ
