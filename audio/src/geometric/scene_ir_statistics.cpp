/*
 * Turns the simulated responses of a set's pairs into byte-coded rows and reflection records, in
 * three stages. The begin call sizes the float buffers and resets the ranges, one extractPair call
 * per pair then fills that pair's row and appends its reflections, and quantise codes everything
 * at the end. All pairs share the same five ranges, so no value can be coded until the last pair
 * has been taken in. The calls also share one reflection counter and one candidate list without
 * locking, so they have to run one after another.
 */
#include "geometric/scene_ir_statistics.h"

#include <algorithm>
#include <cmath>

#include "geometric/scene_ir.h"
#include "geometric/scene_result.h"
#include "geometric/sh_decoding.h"

namespace kyxa {
namespace {

constexpr float kLargest = 3.4028235e38f;
constexpr std::uint32_t kNotReflections = 0x1 | 0x4;  // direct and diffracted paths
constexpr std::uint64_t kMostReflections = 15;       // what a descriptor's four bits count
// These values index both ranges_ and the stored range set, so their order is part of the set's
// data layout.
enum Range { kLateField1, kLateField2, kDirections, kReflectionEnergy, kReflectionDistance };

float dot3(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A zero vector stays zero instead of being divided by its length.
void normalise(float v[3]) {
  const float length = std::sqrt(dot3(v, v));
  if (length > 0.0f)
    for (int c = 0; c < 3; ++c) v[c] /= length;
}

}  // namespace

bool SceneIRStatistics::begin(SceneIR& set, float speedOfSound, SceneIRRayCaster caster,
                              std::uint64_t reflectionLimit) {
  // Each range starts inverted, so the first value becomes both minimum and maximum, and quantise
  // can tell an untouched range by its minimum lying above its maximum.
  for (auto& range : ranges_) {
    range[0] = kLargest;
    range[1] = -kLargest;
  }
  bandCount_ = set.bands.size();
  directionCount_ = set.directionCount;
  reflectionLimit_ = std::min(reflectionLimit, kMostReflections);
  speedOfSound_ = speedOfSound;
  caster_ = caster;
  reflectionCount_ = 0;
  const std::size_t links = set.links.size();
  set.pairDescriptors.assign(links, 0);
  // Each float here becomes one byte of the set's pair data, which is why pairRowBytes also serves
  // as the count of floats in a row.
  pairValues_.assign(links * set.pairRowBytes(), 0.0f);
  reflectionValues_.clear();
  decoding_.release();
  const bool directional = bandCount_ == 4 || bandCount_ == 8 || bandCount_ == 12;
  // Other band counts succeed with an empty matrix, which makes extractPair stop before the
  // directions.
  return !directional || (buildSHDecodingMatrix(set.order, decoding_) && decoding_.rows() == directionCount_);
}

// A NaN leaves the range as it was, since std::min and std::max return their first argument when
// the comparison is false.
void SceneIRStatistics::widen(int range, float value) {
  ranges_[range][0] = std::min(ranges_[range][0], value);
  ranges_[range][1] = std::max(ranges_[range][1], value);
}

void SceneIRStatistics::extractPair(const ScenePairResult& result, std::uint64_t pair, const float listener[3],
                                    SceneIR& set) {
  if (pair >= set.pairDescriptors.size()) return;
  const PairIntensityResponse& response = result.response;
  const std::uint64_t bands = std::min(bandCount_, response.bandCount);
  candidates_.clear();
  for (std::size_t p = 0; p < response.paths.size(); ++p) {
    const PathContribution& path = response.paths[p];
    if ((path.kind & kNotReflections) || path.bandOffset + bands > response.bandValues.size()) continue;
    float score = 0.0f;
    for (std::uint64_t b = 0; b < bands; ++b) score += response.bandValues[path.bandOffset + b];
    candidates_.push_back({score, std::uint32_t(p)});
  }
  const std::size_t kept = std::min<std::size_t>(candidates_.size(), reflectionLimit_);
  // Only the kept entries need to be in order, loudest first; the rest stay unsorted.
  std::partial_sort(candidates_.begin(), candidates_.begin() + std::ptrdiff_t(kept), candidates_.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  // The low 28 bits hold the index of the pair's first reflection and the top four bits the number
  // kept: with 40 already stored and 3 kept, the word is 0x30000028. It is built before the loop
  // because addReflection advances the count.
  set.pairDescriptors[pair] = std::uint32_t(reflectionCount_) | std::uint32_t(kept) << 28;
  for (std::size_t k = 0; k < kept; ++k) addReflection(result, candidates_[k].second, listener);

  float* row = pairValues_.data() + pair * set.pairRowBytes();
  for (int curve = 0; curve < 2; ++curve) {
    const std::vector<CurvePoint>& points = result.lateFieldCurves[curve];
    for (std::uint64_t b = 0; b < std::min<std::uint64_t>(bandCount_, points.size()); ++b) {
      row[std::uint64_t(curve) * bandCount_ + b] = points[b].value;
      widen(curve == 0 ? kLateField1 : kLateField2, points[b].value);
    }
  }
  if (decoding_.empty()) return;
  float* directions = row + 2 * bandCount_;
  decodeDirections(result, directions);
  for (std::uint64_t d = 0; d < directionCount_; ++d) widen(kDirections, directions[d]);
}

void SceneIRStatistics::addReflection(const ScenePairResult& result, std::uint64_t index, const float listener[3]) {
  const PairIntensityResponse& response = result.response;
  const PathContribution& path = response.paths[index];
  const std::uint64_t bands = std::min(bandCount_, response.bandCount);
  const float length = (result.timeOffset + path.arrivalTime) * speedOfSound_;
  const std::size_t at = reflectionValues_.size();
  reflectionValues_.resize(at + bandCount_ + 4, 0.0f);
  // Taken after the resize, which may move the buffer.
  float* out = reflectionValues_.data() + at;
  for (std::uint64_t b = 0; b < bandCount_; ++b) {
    // The factor offsets inverse-square spreading over the path: a length of 3 scales the energy
    // by 10. Bands the response lacks are stored as 0 and still widen the range.
    out[b] = b < bands ? response.bandValues[path.bandOffset + b] * (length * length + 1.0f) : 0.0f;
    widen(kReflectionEnergy, out[b]);
  }
  // The arrival direction from the first-order terms summed over the bands (x, y, z
  // from coefficients 3, 1 and 2).
  float direction[3] = {0.0f, 0.0f, -1.0f};
  // The coefficients are laid out by the response's own band count, so the count clamped to the
  // set's bands would step to the wrong places.
  const std::uint64_t stride = response.bandCount;
  if (path.order != 0 && path.coefficientOffset + 4 * stride <= response.coefficientValues.size()) {
    const float* c = response.coefficientValues.data() + path.coefficientOffset;
    direction[0] = direction[1] = direction[2] = 0.0f;
    for (std::uint64_t b = 0; b < stride; ++b) {
      direction[0] += c[3 * stride + b];
      direction[1] += c[1 * stride + b];
      direction[2] += c[2 * stride + b];
    }
    normalise(direction);
  }
  kyxAudioRayData ray{};
  std::copy_n(listener, 3, ray.origin);
  std::copy_n(direction, 3, ray.direction);
  ray.minimumDistance = 0.0f;
  ray.maximumDistance = kLargest;
  ray.mask = 0;
  ray.hitPrimitive = -1;
  // Without a caster hitPrimitive keeps its -1, so the reflection is handled as a miss.
  if (caster_.cast) caster_.cast(caster_.user, &ray);
  float* normal = out + bandCount_;
  float distance = length;
  // A miss still yields a plane, one that faces the listener head-on at the full path length.
  if (ray.hitPrimitive < 0) {
    for (int c = 0; c < 3; ++c) normal[c] = -direction[c];
  } else {
    std::copy_n(ray.hitNormal, 3, normal);
    normalise(normal);
    // Turning the normal towards the listener makes the dot product below zero or less, and so the
    // distance zero or more.
    if (dot3(normal, direction) > 0.0f)
      for (int c = 0; c < 3; ++c) normal[c] = -normal[c];
    // The hit distance is read back from maximumDistance and projected on the normal, giving the
    // perpendicular distance to the plane: a hit at 5 with a dot product of -0.6 gives 3.
    distance = -(ray.maximumDistance * dot3(direction, normal));
  }
  out[bandCount_ + 3] = distance;
  widen(kReflectionDistance, distance);
  ++reflectionCount_;
}

void SceneIRStatistics::decodeDirections(const ScenePairResult& result, float* out) const {
  const std::vector<float>& c = result.lateFieldCoefficients;
  const std::uint64_t bands = bandCount_;
  // Coefficients the pair doesn't carry count as zero: 4 bands and 36 values give 9 coefficients,
  // even if the matrix has more columns. The division relies on extractPair returning early while
  // the matrix is empty.
  const std::uint64_t count = std::min<std::uint64_t>(decoding_.columns(), c.size() / bands);
  for (std::uint64_t i = 0; i < directionCount_; ++i) {
    const float* w = decoding_.row(i);
    float sum = 0.0f;
    for (std::uint64_t k = 0; k < count; ++k)
      for (std::uint64_t b = 0; b < bands; ++b) sum += w[k] * c[k * bands + b];
    out[i] = sum / float(bands);
  }
}

void SceneIRStatistics::quantise(SceneIR& set) const {
  SceneIR::RangeSet stored{};
  for (int r = 0; r < 5; ++r) {
    const bool reached = ranges_[r][0] <= ranges_[r][1];
    stored.ranges[r][0] = reached ? ranges_[r][0] : 0.0f;
    stored.ranges[r][1] = reached ? ranges_[r][1] : 0.0f;
  }
  const std::uint64_t bands = bandCount_;
  const std::size_t row = set.pairRowBytes();
  set.pairData.assign(pairValues_.size(), 0);
  // An empty row also means an empty value buffer, so the loop ends at once instead of running
  // forever.
  for (std::size_t pair = 0; pair * row < pairValues_.size(); ++pair) {
    const float* values = pairValues_.data() + pair * row;
    std::uint8_t* bytes = set.pairData.data() + pair * row;
    for (std::uint64_t b = 0; b < bands; ++b) {
      bytes[b] = encodeSquareRoot(values[b], stored.ranges[kLateField1]);
      bytes[bands + b] = encodeSquareRoot(values[bands + b], stored.ranges[kLateField2]);
    }
    for (std::size_t d = 2 * bands; d < row; ++d) bytes[d] = encodeLinear(values[d], stored.ranges[kDirections]);
  }
  // Has to match the record length that addReflection appends.
  const std::size_t stride = bands + 4;
  set.reflectionData.assign(reflectionCount_ * stride, 0);
  for (std::uint64_t r = 0; r < reflectionCount_; ++r) {
    const float* values = reflectionValues_.data() + r * stride;
    std::uint8_t* bytes = set.reflectionData.data() + r * stride;
    for (std::uint64_t b = 0; b < bands; ++b) bytes[b] = encodeSquareRoot(values[b], stored.ranges[kReflectionEnergy]);
    for (int c = 0; c < 3; ++c) bytes[bands + c] = std::uint8_t(encodeNormalComponent(values[bands + c]));
    bytes[bands + 3] = encodeSquareRoot(values[bands + 3], stored.ranges[kReflectionDistance]);
  }
  set.rangeSets.assign(1, stored);
  set.pairRangeSets.clear();
}

}  // namespace kyxa
