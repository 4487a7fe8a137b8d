#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "active_state/active_state.h"
#include "core/kyx_math.h"

namespace tacx::detection {

// Turns a direction into a discrete alignment with a reference direction by
// comparing the angle between them (degrees) with thresholds.
class DirectionQuantizer {
 public:
  // Axis 0: the angle to the reference direction.
  using Axis = std::int32_t;
  // 0 (not a number) to 3, rising with the angle.
  using Alignment = std::int32_t;
  using Scores = std::unordered_map<Axis, float>;

  // Internal update results.
  static constexpr std::int32_t kSuccess = 1;
  static constexpr std::int32_t kFailed = -1;
  static constexpr std::int32_t kNoScorer = -2;
  static constexpr std::int32_t kScorerFailed = -4;

  DirectionQuantizer(KYX::Vector3 reference, float firstThreshold, float secondThreshold);
  DirectionQuantizer(const DirectionQuantizer&) = delete;
  DirectionQuantizer& operator=(const DirectionQuantizer&) = delete;

  std::int32_t update(KYX::Vector3 direction);
  std::optional<Alignment> alignment(Axis axis) const;
  const std::unordered_map<Axis, Alignment>& alignments() const { return alignments_; }

 private:
  KYX::Vector3 referenceDirection_;
  std::unordered_map<Axis, std::vector<std::pair<Alignment, float>>> thresholds_;
  std::function<bool(KYX::Vector3, Scores&)> score_;
  Scores scores_;
  std::unordered_map<Axis, Alignment> alignments_;
};

// Active when a quantizer's alignments match every required (axis, alignment).
class Recognizer final : public active_state::IActiveState {
 public:
  using Requirement = std::pair<DirectionQuantizer::Axis, DirectionQuantizer::Alignment>;

  bool isActive() const override { return active_; }
  // False (inactive) when a required axis has no alignment yet.
  bool evaluate(const std::vector<Requirement>& requirements, const DirectionQuantizer& quantizer);

 private:
  bool active_ = false;
};

}  // namespace tacx::detection
