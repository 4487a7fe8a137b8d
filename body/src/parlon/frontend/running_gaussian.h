#pragma once
// Mean and variance of a stream: equal weights over a warm-up, then exponential.

#include <cstdint>

namespace lumora::parlon::frontend {

class RunningGaussian {
 public:
  RunningGaussian(double stepSeconds, double halfLifeSeconds);

  void update(double x);
  double likelihood(double x) const;
  void restart();

  double mean() const { return mean_; }
  double variance() const { return meanSquare_ - mean_ * mean_; }
  std::uint64_t count() const { return count_; }
  std::uint64_t warmUp() const { return warmUp_; }
  double alpha() const { return alpha_; }

 private:
  double mean_ = 0.0;
  double meanSquare_ = 0.0;
  std::uint64_t count_ = 0;
  std::uint64_t warmUp_;
  double alpha_;
  double initialMean_ = 0.0;
  double initialMeanSquare_ = 0.0;
};

}  // namespace lumora::parlon::frontend
