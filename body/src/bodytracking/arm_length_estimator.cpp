/*
 * Estimates height and arm length from noisy per-frame values. Each update first repairs
 * implausible input, then pushes the height, then the arms, since arms are judged against the
 * height median. Values enter a ring when they exceed its current median, which lets the medians
 * climb. The two arm medians are finally reconciled and averaged into one length.
 */
#include "bodytracking/arm_length_estimator.h"

#include "bodytracking/log_channels.h"

#include <algorithm>
#include <cmath>

namespace KYXBodyTracking {

MedianRing::MedianRing(uint64_t capacity) : capacity_(capacity), ring_(capacity) {}

void MedianRing::push(float value) {
  if (capacity_ == 0) return;
  // ring_ keeps arrival order and ordered_ the same values sorted, so the oldest value must leave
  // both.
  if (count_ == capacity_) {
    const float oldest = ring_[start_];
    ordered_.erase(std::lower_bound(ordered_.begin(), ordered_.end(), oldest));
    ring_[start_] = value;
    start_ = (start_ + 1) % capacity_;
  } else {
    ring_[(start_ + count_) % capacity_] = value;
    ++count_;
  }
  ordered_.insert(std::lower_bound(ordered_.begin(), ordered_.end(), value), value);
}

float MedianRing::median() const {
  XRLOG_CHECK_AS(!ordered_.empty(), "!ring_.empty()", "Cannot pick the median of an empty container");
  return ordered_[static_cast<size_t>(count_ / 2)];
}

void MedianRing::clear() {
  start_ = 0;
  count_ = 0;
  ordered_.clear();
}

ArmLengthEstimator::ArmLengthEstimator(const ArmLengthEstimatorSettings& settings) : settings_(settings) {
  XRLOG_LOG(armScaleChannel, 3, "Using Arm length estimator");
  reset();
}

// The -1 medians let a first valid value pass the "greater than median" tests.
void ArmLengthEstimator::reset() {
  heights_ = std::make_unique<MedianRing>(settings_.window);
  left_ = std::make_unique<MedianRing>(settings_.window);
  right_ = std::make_unique<MedianRing>(settings_.window);
  armLength_ = heightMedian_ = leftMedian_ = rightMedian_ = -1.0f;
  leftStableCount_ = rightStableCount_ = 0;
}

bool ArmLengthEstimator::isReady() const {
  const auto& s = settings_;
  // With the defaults, one arm needs 11 stored values, or a stored value and 6 valid updates in a
  // row that did not exceed its median.
  return left_->size() > s.minSamples || right_->size() > s.minSamples ||
         (!left_->empty() && leftStableCount_ > s.stableUpdates) || (!right_->empty() && rightStableCount_ > s.stableUpdates);
}

bool ArmLengthEstimator::validArm(float m) const {
  const auto& s = settings_;
  // At a height median of 170 the default ratios admit arms between 64.6 and 82.45. Before a
  // height is known the median is -1, the ratio turns negative and arms are refused.
  const float ratio = m / (heightMedian_ / 2.0f);
  return m > 0.0f && m >= s.minArmLength && m <= s.maxArmLength && ratio > s.minArmRatio && ratio < s.maxArmRatio;
}

bool ArmLengthEstimator::updateArm(float value, MedianRing& ring, float& median, uint64_t& stableCount) {
  if (!validArm(value)) return false;
  if (value > median) {
    ring.push(value);
    median = ring.median();
    stableCount = 0;
    return true;
  }
  ++stableCount;
  return false;
}

void ArmLengthEstimator::update(float h, float l, float r) {
  const auto& s = settings_;
  if (h >= s.minHeight && h <= s.maxHeight) {
    // Maps the height range linearly onto the arm range: 167.5 gives 74.15. An arm more than 20%
    // away, including a 0 for "not measured", is replaced by this value.
    const float expected = s.minArmLength + (h - s.minHeight) / (s.maxHeight - s.minHeight) * (s.maxArmLength - s.minArmLength);
    auto screen = [&](float x) {
      const bool plausible = x >= s.minArmLength && x <= s.maxArmLength && x >= (1.0f - s.inputTolerance) * expected &&
                             x <= (1.0f + s.inputTolerance) * expected;
      return plausible ? x : expected;
    };
    l = screen(l);
    r = screen(r);
  } else {
    // The margin keeps the height derived from the arms strictly inside its range, as the test
    // below requires.
    l = std::clamp(l, s.minArmLength + 0.01f, s.maxArmLength - 0.01f);
    r = std::clamp(r, s.minArmLength + 0.01f, s.maxArmLength - 0.01f);
    h = s.minHeight + ((l + r) / 2.0f - s.minArmLength) / (s.maxArmLength - s.minArmLength) * (s.maxHeight - s.minHeight);
  }
  if (h > heightMedian_ && h > s.minHeight && h < s.maxHeight) {
    heights_->push(h);
    heightMedian_ = heights_->median();
    for (auto [ring, median, stable] : {std::tuple{left_.get(), &leftMedian_, &leftStableCount_},
                                        std::tuple{right_.get(), &rightMedian_, &rightStableCount_}}) {
      // A taller median can invalidate stored arms: 65 passes at 170 but not at 175. Empty rings
      // are skipped because median() fails on them.
      if (ring->empty() || validArm(ring->median())) continue;
      ring->clear();
      *stable = 0;
      *median = -1.0f;
    }
  }
  const bool leftChanged = updateArm(l, *left_, leftMedian_, leftStableCount_);
  const bool rightChanged = updateArm(r, *right_, rightMedian_, rightStableCount_);
  if (!leftChanged && !rightChanged) return;
  if (!validArm(leftMedian_) || !validArm(rightMedian_)) return;
  // With a former length of 75, medians 80 and 70 differ by 13%, so the shorter side is emptied
  // and takes over 80.
  if (armLength_ > 0.0f && std::abs(leftMedian_ - rightMedian_) / armLength_ > s.mismatchTolerance) {
    XRLOG_LOG(armScaleChannel, 3, "Arm length estimates mismatch: {} vs {}", leftMedian_, rightMedian_);
    if (leftMedian_ < rightMedian_) {
      left_->clear();
      leftMedian_ = rightMedian_;
    } else {
      right_->clear();
      rightMedian_ = leftMedian_;
    }
  }
  armLength_ = (leftMedian_ + rightMedian_) / 2.0f;
}

}  // namespace KYXBodyTracking
