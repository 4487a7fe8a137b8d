/*
 * Evaluates the network only when a frame differs enough from the last evaluated one, and
 * otherwise repeats the stored costs. A fresh evaluation also updates the voice decision, while a
 * long run of repeats ends it and stops the output.
 */
#include "parlon/frontend/dnn_handler.h"

#include <algorithm>

namespace lumora::parlon::frontend {

bool isSpeechClass(std::size_t index) { return index >= 2; }

DnnHandler::DnnHandler(std::shared_ptr<DnnModel> model, std::uint64_t maxRepeats, double changeThreshold)
    : model_(std::move(model)), maxRepeats_(maxRepeats), changeThreshold_(changeThreshold) {}

void DnnHandler::doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) {
  const std::size_t n = frame.size;
  double change = 0.0;
  if (!output_.empty()) {
    for (std::size_t i = 0; i < n; ++i) {
      const float d = frame.data[i] - (i < lastInput_.size() ? lastInput_[i] : 0.0f);
      change += d * d;
    }
  }
  // The threshold is a mean squared change per value: 40 values at 0.1 need a sum of 4. lastInput_
  // changes only here, so slow drift adds up until it triggers an evaluation.
  if (output_.empty() || change >= static_cast<double>(n) * changeThreshold_) {
    // The network reads inputSize values: a shorter frame is padded with zeros.
    lastInput_.assign(frame.data, frame.data + n);
    if (lastInput_.size() < model_->inputSize()) lastInput_.resize(model_->inputSize(), 0.0f);
    output_.resize(model_->outputSize());
    model_->evaluate(lastInput_.data(), output_.data());
    // The padding is cut off again, leaving just the frame's own values.
    lastInput_.resize(n);
    repeats_ = 0;
    float speechCost = 99.0f;
    float silenceCost = 99.0f;
    for (std::size_t i = 0; i < output_.size(); ++i) {
      float& cost = isSpeechClass(i) ? speechCost : silenceCost;
      cost = std::min(cost, output_[i]);
    }
    // A lower cost means a likelier class. The score favours staying in voice: speech 4 against
    // silence 1.5 is silence at score 0, but still voice at score 3.
    if (speechCost - score_ > silenceCost) {
      voice_ = false;
      score_ = 0.0f;
    } else {
      voice_ = true;
      score_ = std::max(silenceCost, std::min(0.0f, score_ + silenceCost - speechCost));
    }
  } else {
    ++repeats_;
  }
  // With maxRepeats_ 2, two repeats are passed on and the third is held back, as are later ones
  // until an evaluation resets the count.
  if (repeats_ > maxRepeats_) {
    voice_ = false;
    return;
  }
  if (next != nullptr) next->process(position, FloatFrame{output_.data(), output_.size()});
}

void DnnHandler::doReset() {
  lastInput_.clear();
  output_.clear();
  repeats_ = 0;
}

}  // namespace lumora::parlon::frontend
