/*
 * Answers what the response is for a given direction and distance. getFilters picks the one or two
 * shells around the distance, lets interpolateShell add each into a shared matrix by weight, and
 * converts the result to the requested format. Spatial shells are searched with a ray against the
 * hull of their directions, while coefficient shells are summed over the basis. A weight of 0
 * means overwrite throughout, any other weight means add, so the first shell must come with 0.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/hrtf/hrtf.h"
#include "dsp/hrtf/hrtf_direction_tree.h"
#include "dsp/hrtf/hrtf_signal.h"
#include "dsp/simd/kernels.h"
#include "geometric/sh_basis.h"

namespace kyxa {

// Builds the tree on first use or when it is marked dirty. A failed build leaves the mark set, so
// the next call tries again.
bool HRTFShell::ensureSearchTree() {
  if (searchTree && !searchTree->dirty) return true;
  if (!searchTree) searchTree = std::make_unique<HRTFDirectionTree>();
  if (directions.size() < count) return false;
  return searchTree->build(directions.front().data(), count);
}

void HRTF::initializeInterpolation() {
  for (auto& shell : shells) {
    // Building ahead spares the first lookup the work; a failure is ignored here and shows up in
    // that lookup.
    if (domain == HRTFDomain::Spatial) shell->ensureSearchTree();
  }
}

namespace {

// Weight 0 writes the response; any other weight adds weight times it.
void blend(float* out, const float* in, float weight, float scale, std::uint64_t count) {
  if (weight == 0.0f) {
    simd::multiply(out, in, scale, count);
  } else {
    simd::multiplyAdd(out, in, weight * scale, count);
  }
}

}  // namespace

bool HRTF::interpolateShell(HRTFShell& shell, float weight, bool interpolate, const float unit[3], FloatMatrix& output,
                            float* delays, HRTFData& scratch) {
  const std::uint64_t stored = getStoredLength();
  if (domain == HRTFDomain::SphericalHarmonic) {
    if (shell.count == 0) {
      output.zero();
      return false;
    }
    const int order = int(std::floor(std::sqrt(float(shell.count)))) - 1;
    if (!scratch.buffer.resize(shCount(order))) return false;
    evaluateSHBasis(order, unit[0], unit[1], unit[2], scratch.buffer.data());
    return decodeShellDirection(shell, weight, order, scratch.buffer.data(), output, delays);
  }
  if (!shell.ensureSearchTree()) return false;
  const float radius = shell.radius;
  kyxAudioRayData ray{};
  // The ray starts outside at twice the radius and runs to the centre: for radius 1 and unit (0,
  // 0, 1), from (0, 0, 2) downwards. It meets the near side of the hull first.
  for (int a = 0; a < 3; ++a) {
    ray.origin[a] = 2.0f * radius * unit[a];
    ray.direction[a] = -unit[a];
  }
  ray.minimumDistance = 0.0f;
  ray.maximumDistance = 2.0f * radius;
  ray.hitPrimitive = -1;
  const BVH& tree = shell.searchTree->bvh;
  if (!tree.closestHit(ray)) {
    // Second try from the centre outwards with practically no distance limit, for a hull the first
    // ray did not reach. The ray is rebuilt from scratch.
    ray = kyxAudioRayData{};
    for (int a = 0; a < 3; ++a) ray.direction[a] = unit[a];
    ray.maximumDistance = std::numeric_limits<float>::max();
    ray.hitPrimitive = -1;
    if (!tree.closestHit(ray)) return false;
  }
  const auto& triangle = shell.searchTree->triangles[std::size_t(ray.hitPrimitive)];
  float weights[3] = {1.0f - ray.u - ray.v, ray.u, ray.v};
  if (!interpolate) {
    // Takes the vertex with the largest weight; on a tie the lower index wins.
    int pick = weights[2] > weights[0] && weights[2] > weights[1] ? 2 : (weights[1] > weights[0] ? 1 : 0);
    for (int i = 0; i < 3; ++i) weights[i] = i == pick ? 1.0f : 0.0f;
  }
  for (std::uint64_t c = 0; c < channelCount; ++c) {
    float* out = output.row(c);
    bool written = false;
    for (int i = 0; i < 3; ++i) {
      if (weights[i] == 0.0f) continue;
      const float* response = shell.response(c, triangle[i], stride);
      // For weight 0 the first contributing vertex overwrites the row and the others add to it:
      // weights 0.5, 0.2, 0.3 enter unchanged. For weight 0.25 all of them add, as 0.125, 0.05 and
      // 0.075.
      blend(out, response, weight == 0.0f && !written ? 0.0f : 1.0f, (weight == 0.0f ? 1.0f : weight) * weights[i], stored);
      written = true;
    }
    if (delays && hasDelays()) {
      float d = 0.0f;
      for (int i = 0; i < 3; ++i) d += weights[i] * shell.delays.row(c)[triangle[i]];
      delays[c] = weight == 0.0f ? d : delays[c] + weight * d;
    }
  }
  return true;
}

bool HRTF::decodeShellDirection(const HRTFShell& shell, float weight, int order, const float* basis, FloatMatrix& output,
                                float* delays) const {
  const std::uint64_t stored = getStoredLength();
  // Coefficients beyond the last complete order are ignored: 20 of them at order 3 use 16.
  const std::uint64_t terms = std::min(shell.count, shCount(order));
  for (std::uint64_t c = 0; c < channelCount; ++c) {
    float* out = output.row(c);
    float d = 0.0f;
    for (std::uint64_t k = 0; k < terms; ++k) {
      const float* response = shell.response(c, k, stride);
      if (weight == 0.0f && k == 0) {
        simd::multiply(out, response, basis[k], stored);
      } else {
        simd::multiplyAdd(out, response, (weight == 0.0f ? 1.0f : weight) * basis[k], stored);
      }
      if (hasDelays()) d += basis[k] * shell.delays.row(c)[k];
    }
    if (delays && hasDelays()) delays[c] = weight == 0.0f ? d : delays[c] + weight * d;
  }
  return true;
}

std::uint64_t HRTF::getFilters(std::uint32_t outputFormat, std::uint32_t phase, bool interpolate,
                               const float direction[3], float* const* outputs, float* delays, HRTFData* scratchRecord) {
  if (shells.empty() || !outputs || !direction) return 0;
  const float d = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
  // Written as a negation so that a NaN distance is refused along with zero.
  if (!(d > 0.0f)) return 0;
  const float unit[3] = {direction[0] / d, direction[1] / d, direction[2] / d};
  auto upper = std::find_if(shells.begin(), shells.end(), [&](const auto& s) { return s->radius > d; });
  HRTFShell* lower = nullptr;
  HRTFShell* above = nullptr;
  float u = 0.0f;
  if (upper == shells.end()) {
    lower = shells.back().get();
  } else if (upper == shells.begin()) {
    lower = upper->get();
  } else {
    lower = (upper - 1)->get();
    above = upper->get();
    // The divisor is positive, since lower's radius is at most d and above's is larger. Radii 1
    // and 2 with d = 1.25 give u = 0.25, so the shells count 0.75 and 0.25.
    u = std::clamp((d - lower->radius) / (above->radius - lower->radius), 0.0f, 1.0f);
  }
  HRTFData& scratch = scratchOf(scratchRecord);
  const std::uint64_t stored = getStoredLength();
  if (!scratch.matrix.resize(channelCount, stored)) return 0;
  std::vector<float> delayBuffer(channelCount, 0.0f);
  float* blendDelays = hasDelays() ? delayBuffer.data() : nullptr;
  if (!interpolateShell(*lower, 0.0f, interpolate, unit, scratch.matrix, blendDelays, scratch)) return 0;
  // The test for u is essential: passing on a weight of 0 would overwrite the lower shell's result
  // instead of adding nothing.
  if (above && u > 0.0f) {
    for (std::uint64_t c = 0; c < channelCount; ++c) {
      simd::scale(scratch.matrix.row(c), 1.0f - u, stored);
      if (blendDelays) blendDelays[c] *= 1.0f - u;
    }
    if (!interpolateShell(*above, u, interpolate, unit, scratch.matrix, blendDelays, scratch)) return 0;
  }
  ResponseCodec codec{length, fftSize, phase, scratch};
  for (std::uint64_t c = 0; c < channelCount; ++c) {
    if (!outputs[c]) continue;
    codec.convert(format, scratch.matrix.row(c), outputFormat, outputs[c]);
    // Time output made from another format is cleared from length up to fftSize, so such an output
    // buffer must hold fftSize floats.
    if (outputFormat == TimeDomain && format != TimeDomain) std::fill(outputs[c] + length, outputs[c] + fftSize, 0.0f);
  }
  if (delays && blendDelays) std::copy(delayBuffer.begin(), delayBuffer.end(), delays);
  return getLength(outputFormat);
}

}  // namespace kyxa
