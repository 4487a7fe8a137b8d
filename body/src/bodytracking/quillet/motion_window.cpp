/*
 * Mean and variance are kept incrementally, so a new sample costs the same however many the window
 * holds. MotionWindow runs one RunningMoments per axis beside a ring of the samples themselves,
 * which it needs to subtract the oldest one again. Ring and moments must always change together.
 */
#include "quillet/motion_window.h"

#include "xrlog/log.h"

namespace quillet {

RunningMoments::RunningMoments(double mean, double variance, double weight)
    : initialMean_(mean), mean_(mean), initialVariance_(variance), variance_(variance), initialWeight_(weight),
      weight_(weight) {
  XRLOG_CHECK_AS(initialWeight_ >= 0.0, "initialWeight >= Scalar{0}", "");
  XRLOG_CHECK_AS(initialVariance_ >= 0.0, "factorization.isPositive()", "");
}

// Gives the population variance: adding 2 and then 4 with weight 1 yields mean 3 and variance 1.
void RunningMoments::add(double value, double weight) {
  weight_ += weight;
  const double delta = (value - mean_) * weight / weight_;
  variance_ = (variance_ + delta * (value - mean_)) * (1.0 - weight / weight_);
  mean_ += delta;
}

// Exact inverse of add, for a value added earlier with the same weight. Some weight must remain,
// as it is the divisor: taking 4 out of {2, 4} gives back mean 2 and variance 0.
void RunningMoments::remove(double value, double weight) {
  weight_ -= weight;
  const double oldMean = mean_;
  const double delta = (value - mean_) * weight / weight_;
  mean_ -= delta;
  variance_ = (variance_ - delta * (value - oldMean)) * (1.0 + weight / weight_);
}

void RunningMoments::reset() {
  mean_ = initialMean_;
  variance_ = initialVariance_;
  weight_ = initialWeight_;
}

void MotionWindow::addMoments(const Sample3& sample) {
  for (size_t i = 0; i < 3; ++i) moments_[i].add(sample[i], 1.0);
}

void MotionWindow::addSample(const Sample3& sample) {
  // Now and then the moments are rebuilt from the held samples, so rounding cannot pile up.
  if (++sampleTotal_ > 10000) {
    for (RunningMoments& m : moments_) m.reset();
    sampleTotal_ = 0;
    for (int i = 0; i < count_; ++i) addMoments(ring_[static_cast<size_t>((start_ + i) % kCapacity)]);
  }
  addMoments(sample);
  if (count_ == kCapacity) {
    const Sample3& oldest = ring_[static_cast<size_t>(start_)];
    // The oldest sample must leave the moments before its slot is overwritten, because oldest
    // refers to that slot.
    for (size_t i = 0; i < 3; ++i) moments_[i].remove(oldest[i], 1.0);
    ring_[static_cast<size_t>(start_)] = sample;
    start_ = (start_ + 1) % kCapacity;
  } else {
    ring_[static_cast<size_t>((start_ + count_) % kCapacity)] = sample;
    ++count_;
  }
}

void MotionWindow::reset() {
  for (RunningMoments& m : moments_) m.reset();
  start_ = 0;
  count_ = 0;
}

Sample3 MotionWindow::firstMoments() const { return {moments_[0].mean(), moments_[1].mean(), moments_[2].mean()}; }

Sample3 MotionWindow::secondMoments() const {
  return {moments_[0].variance(), moments_[1].variance(), moments_[2].variance()};
}

}  // namespace quillet
