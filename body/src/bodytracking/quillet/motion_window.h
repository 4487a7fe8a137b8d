// Running mean and variance of a series, and of the last 50 three-component samples.
#pragma once

#include <array>
#include <cstdint>

namespace quillet {

class RunningMoments {
 public:
  // A negative weight or a negative variance ends the process.
  RunningMoments(double mean = 0.0, double variance = 0.0, double weight = 0.0);
  void add(double value, double weight);
  void remove(double value, double weight);
  void reset();
  double mean() const { return mean_; }
  double variance() const { return variance_; }

 private:
  double initialMean_, mean_, initialVariance_, variance_, initialWeight_, weight_;
};

using Sample3 = std::array<double, 3>;

class MotionWindow {
 public:
  static constexpr int kCapacity = 50;

  void addSample(const Sample3& sample);
  // Moments back to their start, ring emptied; the running sample total stays.
  void reset();
  int sampleCount() const { return count_; }
  Sample3 firstMoments() const;
  Sample3 secondMoments() const;

 private:
  void addMoments(const Sample3& sample);

  std::array<RunningMoments, 3> moments_{};
  std::array<Sample3, kCapacity> ring_{};
  int start_ = 0;
  int count_ = 0;
  int32_t sampleTotal_ = 0;
};

}  // namespace quillet
