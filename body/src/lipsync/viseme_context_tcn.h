#pragma once
// The viseme network context: phoneme probabilities become 15 smoothed viseme
// weights, forced to silence when silence is strong enough.

#include "lipsync/base_context_tcn.h"

namespace LipSync {

class VisemeContextTCN final : public BaseContextTCN {
 public:
  class VisemeTCNSettings final : public TCNSettings {
   public:
    explicit VisemeTCNSettings(const rapidjson::Value& value);
    std::uint32_t visemeDim;
    float noiseThreshold;
    float alpha;
  };

  using BaseContextTCN::BaseContextTCN;
  void initFromBuffers(const NetDefBuffers& buffers) override;
  void initFromPath(const std::string& path) override;
  void initialize() override;
  std::vector<float> getOutput() override;
  void setSmoothing(float value) override;

 protected:
  void readSettings(const rapidjson::Value& value) override;

 private:
  VisemeTCNSettings& visemeSettings() const;
  void useFixedFeatureSettings();

  std::vector<std::int32_t> phonemeToViseme_;
  std::vector<float> visemes_;
  std::vector<float> previous_;
  bool hasPrevious_ = false;
};

}  // namespace LipSync
