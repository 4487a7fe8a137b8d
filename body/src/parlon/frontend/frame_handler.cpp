/*
 * Queues incoming samples and passes on one window per shift, stamped with a position that the
 * handler counts itself. With a positive energy factor, passes filters out quiet windows using a
 * mean energy and a hangover counter, both carried from window to window.
 */
#include "parlon/frontend/frame_handler.h"

#include <cmath>
#include <stdexcept>

namespace lumora::parlon::frontend {

// hangover_ counts frames, and the counter starts full, so the opening frames are not cut off.
// energyAlpha_ gives the mean energy a half-life of 2 seconds; a shift of 0.01 s yields about
// 0.00346.
FrameHandler::FrameHandler(double sampleRate, double windowSeconds, double shiftSeconds, double hangoverSeconds,
                           double energyFactor, std::shared_ptr<VoiceActivity> voiceActivity)
    : window_(static_cast<std::uint64_t>(windowSeconds * sampleRate)),
      shift_(static_cast<std::uint64_t>(shiftSeconds * sampleRate)),
      hangover_(static_cast<std::uint64_t>(hangoverSeconds / shiftSeconds)),
      energyFactor_(energyFactor),
      voiceActivity_(std::move(voiceActivity)),
      counter_(hangover_),
      energyAlpha_(1.0 - std::exp2(-shiftSeconds / 2.0)),
      position_(window_ / 2),
      firstPosition_(window_ / 2) {}

void FrameHandler::doSkip(ContextLink<FloatFrame>*, std::uint64_t) {
  throw std::runtime_error("Buffers skipping not implemented");
}

// Voiced or loud frames raise counter_ up to hangover_, quiet ones lower it, and a frame passes
// while it is non-zero. From a full counter of 3, two quiet frames still pass and the third is
// dropped. Only voiced frames update the mean energy.
bool FrameHandler::passes(const float* frame) {
  if (energyFactor_ <= 0.0) return true;
  double sum = 0.0;
  for (std::uint64_t i = 0; i < window_; ++i) sum += frame[i] * frame[i];
  const double energy = sum / static_cast<double>(window_);
  if (voiceActivity_ && voiceActivity_->isVoice()) {
    meanEnergy_ = (1.0 - energyAlpha_) * meanEnergy_ + energyAlpha_ * energy;
    if (counter_ < hangover_) ++counter_;
    return counter_ != 0;
  }
  if (energy > meanEnergy_ * energyFactor_) {
    if (counter_ < hangover_) ++counter_;
    return counter_ != 0;
  }
  if (counter_ == 0) return false;
  --counter_;
  return counter_ != 0;
}

void FrameHandler::doProcess(ContextLink<FloatFrame>* next, std::uint64_t, const SampleBlock& block) {
  // A window or shift of no samples (rates below 100 Hz) frames nothing; keeping
  // the samples would only grow the queue.
  if (window_ == 0 || shift_ == 0 || block.second == 0) return;
  ring_.reserve(block.second);
  ring_.append(block.first, block.second);
  // Samples short of a window wait for the next block: 256 samples with window 256 and shift 160
  // give one frame and leave 96 queued.
  while (ring_.size() >= window_) {
    const float* frame = ring_.front(window_);
    // The frame points into the ring, so the next element must finish with it before the drop.
    if (passes(frame) && next != nullptr) next->process(position_, FloatFrame{frame, window_});
    ring_.drop(shift_ < ring_.size() ? shift_ : ring_.size());
    // Advances for rejected windows too, so later positions stay aligned with the audio.
    position_ += shift_;
  }
}

// Returns to firstPosition_, so a position set through setFirstPosition survives a reset. Queued
// samples are discarded.
void FrameHandler::doReset() {
  position_ = firstPosition_;
  ring_.clear();
  counter_ = hangover_;
  meanEnergy_ = 0.0001;
}

}  // namespace lumora::parlon::frontend
