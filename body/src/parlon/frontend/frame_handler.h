#pragma once
// First element of every chain: cuts the sample stream into overlapping windows,
// optionally dropping quiet stretches.

#include <cstdint>
#include <memory>

#include "parlon/frontend/handler.h"
#include "parlon/frontend/sample_ring.h"
#include "parlon/frontend/voice_activity.h"

namespace lumora::parlon::frontend {

class FrameHandler final : public Handler<SampleBlock, FloatFrame> {
 public:
  FrameHandler(double sampleRate, double windowSeconds, double shiftSeconds, double hangoverSeconds,
               double energyFactor, std::shared_ptr<VoiceActivity> voiceActivity);

  std::uint64_t window() const { return window_; }
  std::uint64_t shift() const { return shift_; }
  // The position doReset restores (and the first frame's position).
  void setFirstPosition(std::uint64_t position) { firstPosition_ = position_ = position; }

 protected:
  void doSkip(ContextLink<FloatFrame>* next, std::uint64_t count) override;
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const SampleBlock& block) override;
  void doReset() override;

 private:
  bool passes(const float* frame);

  std::uint64_t window_;
  std::uint64_t shift_;
  std::uint64_t hangover_;
  double energyFactor_;
  std::shared_ptr<VoiceActivity> voiceActivity_;
  std::uint64_t counter_;
  double meanEnergy_ = 0.0001;
  double energyAlpha_;
  SampleRing ring_;
  std::uint64_t position_;
  std::uint64_t firstPosition_;
};

}  // namespace lumora::parlon::frontend
