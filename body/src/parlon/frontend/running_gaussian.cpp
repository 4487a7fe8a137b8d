#include "parlon/frontend/running_gaussian.h"

#include <cmath>
#include <numbers>

namespace lumora::parlon::frontend {

RunningGaussian::RunningGaussian(double stepSeconds, double halfLifeSeconds)
    : warmUp_(static_cast<std::uint64_t>(halfLifeSeconds / stepSeconds)),
      alpha_(1.0 - std::exp2(-stepSeconds / halfLifeSeconds)) {}

void RunningGaussian::update(double x) {
  double w = alpha_;
  if (count_ < warmUp_) {
    ++count_;
    w = 1.0 / static_cast<double>(count_);
  }
  mean_ = (1.0 - w) * mean_ + w * x;
  meanSquare_ = (1.0 - w) * meanSquare_ + w * x * x;
}

double RunningGaussian::likelihood(double x) const {
  const double v = variance();
  if (!(v > 0.0)) return x == mean_ ? 1.0 : 0.0;
  const double d = x - mean_;
  return std::exp(-d * d / (2.0 * v)) / std::sqrt(2.0 * std::numbers::pi * v);
}

void RunningGaussian::restart() {
  mean_ = initialMean_;
  meanSquare_ = initialMeanSquare_;
  count_ = 0;
}

}  // namespace lumora::parlon::frontend
