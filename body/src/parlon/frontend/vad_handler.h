#pragma once
// Learns Gaussian models of loud and quiet frames from their energy and answers
// whether the latest frame is speech; passes every frame on unchanged.

#include <memory>
#include <vector>

#include "parlon/frontend/handler.h"
#include "parlon/frontend/running_gaussian.h"
#include "parlon/frontend/voice_activity.h"

namespace lumora::parlon::frontend {

enum class VadMeasure : int { Norm = 0, Correlation = 1 };

class VadHandler final : public VoiceActivity, public FloatHandler {
 public:
  VadHandler(double stepSeconds, double halfLifeSeconds, VadMeasure measure);

  bool isVoice() const override;
  double voiceProbability() const override;
  bool isConfident() const override;

  const RunningGaussian& speech() const { return speech_; }
  const RunningGaussian& background() const { return background_; }

 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override;
  void doReset() override;

 private:
  double measureOf(const std::vector<float>& a, const std::vector<float>& b) const;
  double currentMeasure() const;

  VadMeasure measure_;
  std::vector<float> current_;
  std::vector<float> previous_;
  RunningGaussian all_;
  RunningGaussian speech_;
  RunningGaussian background_;
};

// Drops frames while the voice source reports no voice, after a release time.
class GateHandler final : public FloatHandler {
 public:
  GateHandler(double stepSeconds, double releaseSeconds, double sensitivity,
              std::shared_ptr<VoiceActivity> voiceActivity);

 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override;
  void doFlush(ContextLink<FloatFrame>* next) override;
  void doReset() override { open_ = release_; }

 private:
  std::uint64_t release_;
  double sensitivity_;
  std::shared_ptr<VoiceActivity> voiceActivity_;
  std::uint64_t open_;
};

}  // namespace lumora::parlon::frontend
