#include "parlon/frontend/vad_handler.h"

#include <algorithm>
#include <cmath>

namespace lumora::parlon::frontend {

namespace {

double norm(const std::vector<float>& a) {
  double sum = 0.0;
  for (float v : a) sum += static_cast<double>(v) * v;
  return std::sqrt(sum);
}

}  // namespace

VadHandler::VadHandler(double stepSeconds, double halfLifeSeconds, VadMeasure measure)
    : measure_(measure),
      all_(stepSeconds, halfLifeSeconds),
      speech_(stepSeconds, halfLifeSeconds),
      background_(stepSeconds, halfLifeSeconds) {}

double VadHandler::measureOf(const std::vector<float>& a, const std::vector<float>& b) const {
  if (a.size() != b.size()) return 0.0;
  if (measure_ == VadMeasure::Norm) return norm(a);
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += static_cast<double>(a[i]) * b[i];
  return sum;
}

double VadHandler::currentMeasure() const { return measureOf(current_, previous_); }

void VadHandler::doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) {
  previous_.swap(current_);
  current_.assign(frame.data, frame.data + frame.size);
  if (norm(current_) != 0.0 && norm(previous_) != 0.0) {
    const double d = currentMeasure();
    all_.update(d);
    const double mean = all_.mean();
    const double deviation = std::sqrt(std::max(all_.variance(), 0.0));
    const double h = all_.likelihood(d);
    const double l = speech_.likelihood(d);
    const double b = background_.likelihood(d);
    if ((mean < d - deviation && deviation > 0.0) || h < l) speech_.update(d);
    if (mean > deviation + d || deviation == 0.0 || l < b) background_.update(d);
  }
  if (next != nullptr) next->process(position, frame);
}

void VadHandler::doReset() {
  all_.restart();
  speech_.restart();
  background_.restart();
  std::fill(current_.begin(), current_.end(), 0.0f);
  std::fill(previous_.begin(), previous_.end(), 0.0f);
}

bool VadHandler::isVoice() const {
  if (current_.empty() || previous_.empty()) return false;
  const double d = currentMeasure();
  return all_.variance() > 0.0 && speech_.likelihood(d) > background_.likelihood(d);
}

double VadHandler::voiceProbability() const {
  // Without a spread of measures the models hold nothing learnt (a silent stream
  // never updates them), and their zero-variance likelihoods of 1 at the mean
  // would read as an even chance: no voice, as isVoice answers.
  if (current_.empty() || previous_.empty() || !(all_.variance() > 0.0)) return 0.0;
  const double d = currentMeasure();
  const double l = speech_.likelihood(d);
  const double b = background_.likelihood(d);
  return l + b > 0.0 ? l / (l + b) : 0.0;
}

bool VadHandler::isConfident() const {
  return speech_.count() >= std::min<std::uint64_t>(speech_.warmUp(), 3) &&
         background_.count() >= std::min<std::uint64_t>(background_.warmUp(), 3);
}

GateHandler::GateHandler(double stepSeconds, double releaseSeconds, double sensitivity,
                         std::shared_ptr<VoiceActivity> voiceActivity)
    : release_(static_cast<std::uint64_t>(releaseSeconds / stepSeconds)),
      sensitivity_(sensitivity),
      voiceActivity_(std::move(voiceActivity)),
      open_(release_) {}

void GateHandler::doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) {
  if (voiceActivity_ &&
      (voiceActivity_->voiceProbability() >= 1.0 - sensitivity_ || !voiceActivity_->isConfident())) {
    if (open_ < release_) ++open_;
  } else {
    if (open_ == 0) return;
    --open_;
  }
  if (open_ != 0 && next != nullptr) next->process(position, frame);
}

void GateHandler::doFlush(ContextLink<FloatFrame>* next) {
  if (next != nullptr) next->flush();
  open_ = release_;
}

}  // namespace lumora::parlon::frontend
