#include "parlon/frontend/mean_sub_handler.h"

#include <cmath>
#include <iostream>
#include <stdexcept>

namespace lumora::parlon::frontend {

MeanSubHandler::MeanSubHandler(std::shared_ptr<VoiceActivity> voiceActivity, double stepSeconds,
                               double halfLifeSeconds, bool varianceOnly)
    : voiceActivity_(std::move(voiceActivity)),
      alpha_(1.0 - std::exp2(-stepSeconds / halfLifeSeconds)),
      warmUp_(static_cast<std::uint64_t>(halfLifeSeconds / stepSeconds + 1.0)),
      varianceOnly_(varianceOnly) {}

MeanSubHandler::MeanSubHandler(std::shared_ptr<VoiceActivity> voiceActivity, double stepSeconds,
                               std::vector<float> initialMean, std::vector<float> initialMeanSquare,
                               double halfLifeSeconds, bool varianceOnly)
    : MeanSubHandler(std::move(voiceActivity), stepSeconds, halfLifeSeconds, varianceOnly) {
  setInitialStatistics(std::move(initialMean), std::move(initialMeanSquare), warmUp_);
}

void MeanSubHandler::setInitialStatistics(std::vector<float> mean, std::vector<float> meanSquare,
                                          std::uint64_t count) {
  initialMean_ = std::move(mean);
  initialMeanSquare_ = std::move(meanSquare);
  mean_ = initialMean_;
  meanSquare_ = initialMeanSquare_;
  count_ = initialCount_ = count;
}

void MeanSubHandler::update(const float* x, double weight, const char* failure) {
  if (x == nullptr || mean_.size() != meanSquare_.size()) throw std::runtime_error(failure);
  for (std::size_t k = 0; k < mean_.size(); ++k) {
    const float square = x[k] * x[k];
    mean_[k] = static_cast<float>(weight * x[k] + (1.0 - weight) * mean_[k]);
    meanSquare_[k] = static_cast<float>(weight * square + (1.0 - weight) * meanSquare_[k]);
  }
}

void MeanSubHandler::doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) {
  const std::size_t n = frame.size;
  if (mean_.size() != n) {
    if (!mean_.empty() && !meanSquare_.empty()) {
      throw std::runtime_error("MeanSubHandler::process() Number of coefficients does not match!");
    }
    mean_.resize(n, 0.0f);
    meanSquare_.resize(n, 0.0f);
  }
  output_.resize(n);
  if (voiceActivity_ && (voiceActivity_->isVoice() || !voiceActivity_->isConfident())) {
    if (count_ < warmUp_) {
      // Equal weights over the frames so far.
      update(frame.data, 1.0 / static_cast<double>(count_ + 1),
             "MeanSubHandler::accumulate() got nullptr or mean sizes don't match!");
      ++count_;
    } else {
      update(frame.data, alpha_, "MeanSubHandler::decay() got nullptr or mean sizes don't match!");
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    const float deviation = std::sqrt(meanSquare_[k] - mean_[k] * mean_[k]);
    const float y = varianceOnly_ ? frame.data[k] : frame.data[k] - mean_[k];
    if (deviation > 1e-10f) {
      output_[k] = static_cast<float>(static_cast<double>(y) / (2.0 * deviation));
      continue;
    }
    output_[k] = y;
    if (count_ >= warmUp_ && !(meanSquare_[k] == 0.0f && deviation == 0.0f && mean_[k] == 0.0f)) {
      std::cerr << "MeanSubHandler::process() @" << position << ": Deviation very small! mean: " << mean_[k]
                << "; smean: " << meanSquare_[k] << "; dev: " << deviation << '\n';
    }
  }
  if (next != nullptr) next->process(position, FloatFrame{output_.data(), n});
}

void MeanSubHandler::doReset() {
  mean_ = initialMean_;
  meanSquare_ = initialMeanSquare_;
  count_ = initialCount_;
}

}  // namespace lumora::parlon::frontend
