#pragma once
// Normalises each coefficient by a running mean and deviation that follow the
// frames while voice is present.

#include <cstdint>
#include <memory>
#include <vector>

#include "parlon/frontend/handler.h"
#include "parlon/frontend/voice_activity.h"

namespace lumora::parlon::frontend {

class MeanSubHandler final : public FloatHandler {
 public:
  // Starts in the decay phase from the given statistics.
  MeanSubHandler(std::shared_ptr<VoiceActivity> voiceActivity, double stepSeconds, std::vector<float> initialMean,
                 std::vector<float> initialMeanSquare, double halfLifeSeconds, bool varianceOnly);
  // Starts in the accumulate phase from no statistics.
  MeanSubHandler(std::shared_ptr<VoiceActivity> voiceActivity, double stepSeconds, double halfLifeSeconds,
                 bool varianceOnly);

  void setInitialStatistics(std::vector<float> mean, std::vector<float> meanSquare, std::uint64_t count);
  std::uint64_t warmUp() const { return warmUp_; }
  std::uint64_t count() const { return count_; }
  const std::vector<float>& mean() const { return mean_; }
  const std::vector<float>& meanSquare() const { return meanSquare_; }

 protected:
  void doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) override;
  void doReset() override;

 private:
  void update(const float* x, double weight, const char* failure);

  std::shared_ptr<VoiceActivity> voiceActivity_;
  std::vector<float> output_;
  std::vector<float> mean_;
  std::vector<float> meanSquare_;
  std::vector<float> initialMean_;
  std::vector<float> initialMeanSquare_;
  double alpha_;
  std::uint64_t warmUp_;
  std::uint64_t count_ = 0;
  std::uint64_t initialCount_ = 0;
  bool varianceOnly_;
};

}  // namespace lumora::parlon::frontend
