#pragma once
// Runs the dense network on each stacked feature frame and decides from its
// class costs whether voice is present.

#include <cstdint>
#include <memory>
#include <vector>

#include "parlon/frontend/dnn_model.h"
#include "parlon/frontend/handler.h"
#include "parlon/frontend/voice_activity.h"

namespace lumora::parlon::frontend {

class DnnHandler final : public FloatHandler, public VoiceActivity {
 public:
  DnnHandler(std::shared_ptr<DnnModel> model, std::uint64_t maxRepeats, double changeThreshold);

  bool isVoice() const override { return voice_; }
  double voiceProbability() const override { return 0.0; }
  bool isConfident() const override { return true; }

  const DnnModel& model() const { return *model_; }
  const std::vector<float>& output() const { return output_; }
  float score() const { return score_; }

 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override;
  void doReset() override;

 private:
  std::shared_ptr<DnnModel> model_;
  std::vector<float> lastInput_;
  std::vector<float> output_;
  std::uint64_t maxRepeats_;
  double changeThreshold_;
  std::uint64_t repeats_ = 0;
  bool voice_ = false;
  float score_ = 0.0f;
};

// Classes 0 and 1 are silence, every other class is speech.
bool isSpeechClass(std::size_t index);

}  // namespace lumora::parlon::frontend
