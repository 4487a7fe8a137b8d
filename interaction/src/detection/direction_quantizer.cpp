/*
 * Grades the angle between a direction and a fixed reference into steps, and lets a recognizer
 * compare those steps with required ones. update() must succeed once before evaluate() can find an
 * alignment.
 */
#include "detection/direction_quantizer.h"

#include <algorithm>
#include <cmath>

namespace tacx::detection {

// The thresholds must rise, as update() searches from the back: with 30 and 60, an angle of 45
// fails 60, passes 30 and gives 2. The negative entries lie below every angle, so 1 starts at 0
// degrees and only NaN falls through to 0.
DirectionQuantizer::DirectionQuantizer(KYX::Vector3 reference, float firstThreshold, float secondThreshold)
    : referenceDirection_(reference.normalized()),
      thresholds_{{0, {{0, -1.0f}, {1, -0.1f}, {2, firstThreshold}, {3, secondThreshold}}}},
      score_([this](KYX::Vector3 direction, Scores& scores) {
        float c = std::clamp(KYX::dot(referenceDirection_, direction.normalized()), -1.0f, 1.0f);
        scores[0] = std::acos(c) * 57.29578f;
        return true;
      }) {}

std::int32_t DirectionQuantizer::update(KYX::Vector3 direction) {
  if (!score_) return kNoScorer;
  if (!score_(direction, scores_)) return kScorerFailed;
  if (scores_.empty()) return kFailed;
  for (auto [axis, score] : scores_) {
    auto found = thresholds_.find(axis);
    if (found == thresholds_.end() || found->second.empty()) return kFailed;
    const auto& list = found->second;
    Alignment result = list.front().first;
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
      if (entry->second <= score) {
        result = entry->first;
        break;
      }
    }
    alignments_[axis] = result;
  }
  return kSuccess;
}

std::optional<DirectionQuantizer::Alignment> DirectionQuantizer::alignment(Axis axis) const {
  auto found = alignments_.find(axis);
  if (found == alignments_.end()) return std::nullopt;
  return found->second;
}

bool Recognizer::evaluate(const std::vector<Requirement>& requirements, const DirectionQuantizer& quantizer) {
  auto alignments = quantizer.alignments();
  active_ = false;
  bool differs = false;
  for (auto [axis, wanted] : requirements) {
    auto found = alignments.find(axis);
    if (found == alignments.end()) return false;
    // No early exit on a mismatch, so a later axis without an alignment still returns false.
    differs = differs || found->second != wanted;
  }
  active_ = !differs;
  return true;
}

}  // namespace tacx::detection
