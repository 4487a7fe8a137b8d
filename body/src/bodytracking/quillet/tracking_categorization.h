// Per hand, a filter with hysteresis that turns the hand's tracking state, its distance
// from the shoulder and the head's validity into the pose source the hand should show.
#pragma once

#include <array>
#include <cstdint>

namespace quillet {

// Why a hand has or lacks tracking; 9 means no state.
enum HandTrackingState : int32_t {
  kHasTracking = 0,
  kOther = 1,
  kHandsTouching = 2,
  kHandsOccluding = 3,
  kSelfOccluded = 4,
  kOutsideViewFrustum = 5,
  kInputSourceChanged = 6,
  kOnFace = 7,
  kHasInferredTracking = 8,
  kNoTrackingState = 9,
};

// 0 live input, 1 last known good pose, 2 input-derived pose, 3 synthesized rest pose.
enum PoseSource : int64_t { kLiveSource = 0, kLastGoodSource = 1, kDerivedSource = 2, kRestSource = 3 };

// What the filter reads of the scene each update.
class CategorizationScene {
 public:
  virtual ~CategorizationScene() = default;
  virtual double time() const = 0;
  virtual bool headValid() const = 0;
  // Whether the hand's last-known-good slot holds a pose.
  virtual bool hasLastGoodPose(int hand) const = 0;
  virtual float distanceToShoulder(int hand) const = 0;
};

struct CategorizationSettings {
  int32_t requiredCount = 10;
  float armLength = 0.0f;
  float shoulderOffsetLeft[3] = {0.0f, 0.0f, 0.0f};
  float shoulderOffsetRight[3] = {0.0f, 0.0f, 0.0f};
  float maxHandDistanceFactor = 2.5f;
  double extendedTime = 2.0;
  // Per tracking state 0-8: whether a lost hand may show its last known good pose.
  std::array<bool, 9> stateFlags{false, true, false, true, true, false, false, false, false};
};

class TrackingCategorization {
 public:
  explicit TrackingCategorization(const CategorizationSettings& settings = {});
  // Stores the settings and clears both hands.
  void configure(const CategorizationSettings& settings);
  void update(int32_t leftState, int32_t rightState, const CategorizationScene& scene);

  int64_t source(int hand) const { return hands_[hand].smoothed; }
  float handDistance(int hand) const { return handDistance_[hand]; }
  bool distanceExceeded(int hand) const { return distanceExceeded_[hand]; }
  const CategorizationSettings& settings() const { return settings_; }

 private:
  struct Hand {
    int64_t candidate = 0;
    int64_t smoothed = 0;
    double lastChange = 0.0;
    int32_t candidateCount = 0;
    int32_t requiredCount = 0;
  };
  void updateSingleHand(int hand, int32_t state, const CategorizationScene& scene);
  bool stateFlag(int32_t state) const;

  std::array<Hand, 2> hands_{};
  CategorizationSettings settings_;
  bool distanceExceeded_[2] = {false, false};
  float handDistance_[2] = {0.0f, 0.0f};
};

}  // namespace quillet
