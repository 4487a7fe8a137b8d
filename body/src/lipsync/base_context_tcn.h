#pragma once
// A streaming temporal-convolution network on one audio stream: features are
// pulled from the extractor, normalised, windowed and run through the network.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "lipsync/feature_settings.h"
#include "lipsync/predictor.h"
#include "parlon/frontend/feature_extractor.h"

namespace LipSync {

class BaseContextTCN {
 public:
  class TCNSettings {
   public:
    // Limits on the settings that size a context's buffers before any network
    // runs: frames in the window (10 s of feature frames), and values of the
    // network output and of the visemes.
    static constexpr std::uint32_t kMaxFeatureBufferSize = 1000;
    static constexpr std::uint32_t kMaxOutputValues = 65536;

    explicit TCNSettings(const rapidjson::Value& value) { read(value, 1); }
    virtual ~TCNSettings() = default;

    std::string initNet;
    std::string predictNet;
    std::string normalizationJson;
    std::int32_t receptiveField;
    std::uint32_t outputDim;
    std::uint32_t lookAhead;
    std::uint32_t featureBufferSize;
    bool iterative;

   protected:
    // Reads every key with the given outputDim default.
    void read(const rapidjson::Value& value, std::uint32_t outputDimDefault);
  };

  struct PredictionState {
    std::vector<float> values;
    std::uint32_t timestampMs = 0;
  };

  BaseContextTCN(int sampleRate, bool asynchronous);
  virtual ~BaseContextTCN();

  virtual void initFromBuffers(const NetDefBuffers& buffers) = 0;
  virtual void initFromPath(const std::string& path);
  virtual void initialize();
  virtual std::vector<float> getOutput();
  virtual int feedInt16(const std::int16_t* samples, std::uint64_t count);
  virtual int feedFloat(const float* samples, std::uint64_t count);
  virtual void setSmoothing(float value);

  void setPredictorFactory(std::shared_ptr<PredictorFactory> factory) { factory_ = std::move(factory); }
  // Milliseconds the output trails the audio.
  double latency() const;
  PredictionState predict(const float* input, std::uint32_t timestampMs);

  const TCNSettings& settings() const { return *settings_; }
  std::uint32_t featureDim() const { return featureDim_; }
  std::int32_t processedMs() const { return processedMs_; }
  bool initialised() const { return initialised_; }
  BasePredictor* predictor() const { return predictor_.get(); }

 protected:
  virtual void readSettings(const rapidjson::Value& value);
  virtual void postProcess(const PredictionState& state);

  // The shared steps of initFromBuffers, with the built-in normalisation.
  void initCommon(const NetDefBuffers& buffers, const std::vector<float>& mean, const std::vector<float>& std);
  void initCombined(const std::string& path, const std::vector<float>& mean, const std::vector<float>& std);
  void runPrediction();
  const rapidjson::Document& document() const { return *document_; }

  std::int32_t sampleRate_;
  std::int32_t processedMs_ = 0;
  std::uint32_t predictedMs_ = 0;
  std::uint32_t featureDim_ = 0;
  std::unique_ptr<lumora::parlon::frontend::FeatureExtractor> featureExtractor_;
  std::deque<std::vector<float>> window_;
  std::vector<float> currentFrame_;
  std::vector<float> input_;
  std::shared_ptr<PredictorFactory> factory_;
  std::unique_ptr<BasePredictor> predictor_;
  std::vector<float> mean_;
  std::vector<float> std_;
  std::vector<float> output_;
  std::unique_ptr<TCNSettings> settings_;
  std::unique_ptr<FeatureSettings> featureSettings_;
  bool iterative_ = true;
  bool initialised_ = false;
  std::unique_ptr<rapidjson::Document> document_;

 private:
  void processFeatures();
};

class LaughterContextTCN final : public BaseContextTCN {
 public:
  class LaughterTCNSettings final : public TCNSettings {
   public:
    explicit LaughterTCNSettings(const rapidjson::Value& value);
  };

  using BaseContextTCN::BaseContextTCN;
  void initFromBuffers(const NetDefBuffers& buffers) override;
  std::vector<float> getOutput() override;

 protected:
  void readSettings(const rapidjson::Value& value) override;
  void postProcess(const PredictionState& state) override;

 private:
  std::vector<float> laughterOutput_;
};

}  // namespace LipSync
