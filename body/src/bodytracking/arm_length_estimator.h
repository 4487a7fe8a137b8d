#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace KYXBodyTracking {

// The newest values of a stream, with their median at hand.
class MedianRing {
 public:
  explicit MedianRing(uint64_t capacity);
  void push(float value);
  // The upper middle for an even count; an empty ring is a failed check.
  float median() const;
  void clear();
  uint64_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  uint64_t capacity_;
  std::vector<float> ring_;
  uint64_t start_ = 0;
  uint64_t count_ = 0;
  std::deque<float> ordered_;
};

struct ArmLengthEstimatorSettings {
  float maxHeight = 200.0f;
  float minHeight = 135.0f;
  float minArmLength = 51.3f;
  float maxArmLength = 97.0f;
  float maxArmRatio = 0.97f;
  float minArmRatio = 0.76f;
  float mismatchTolerance = 0.1f;
  float inputTolerance = 0.2f;
  uint64_t window = 20;
  uint64_t minSamples = 10;
  uint64_t stableUpdates = 5;
};

// Screened running medians of height and both arm lengths that only grow.
class ArmLengthEstimator {
 public:
  explicit ArmLengthEstimator(const ArmLengthEstimatorSettings& settings);
  void reset();
  void update(float height, float leftArm, float rightArm);
  bool isReady() const;

  float armLength() const { return armLength_; }
  float heightMedian() const { return heightMedian_; }
  float leftMedian() const { return leftMedian_; }
  float rightMedian() const { return rightMedian_; }

 private:
  bool validArm(float median) const;
  // Pushes an accepted arm value; true when the arm's median changed.
  bool updateArm(float value, MedianRing& ring, float& median, uint64_t& stableCount);

  ArmLengthEstimatorSettings settings_;
  float armLength_ = -1.0f;
  float heightMedian_ = -1.0f;
  float leftMedian_ = -1.0f;
  float rightMedian_ = -1.0f;
  uint64_t leftStableCount_ = 0;
  uint64_t rightStableCount_ = 0;
  std::unique_ptr<MedianRing> heights_;
  std::unique_ptr<MedianRing> left_;
  std::unique_ptr<MedianRing> right_;
};

}  // namespace KYXBodyTracking
