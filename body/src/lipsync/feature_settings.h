#pragma once
// Settings of a network context's feature extractor, read from JSON.

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "parlon/frontend/feature_extractor.h"

namespace LipSync {

class FeatureSettings {
 public:
  // Every key has a default: an empty value gives the default record.
  explicit FeatureSettings(const rapidjson::Value& value);
  virtual ~FeatureSettings() = default;

  std::string type;
  std::uint32_t coefficients;
  std::string padding;
  double windowSize;  // milliseconds
  double frameShift;  // milliseconds
  std::uint32_t gateSensitivity;
  double gateRelease;  // milliseconds
  double vadHalfLife;  // milliseconds
  std::uint32_t minFrequency;
  std::uint32_t maxFrequency;
  std::uint32_t meanUpdateHalfLife;  // milliseconds
  std::string meanUpdatePolicy;
  std::uint32_t deltaSpread;
  std::uint32_t differenceRelease;  // milliseconds
  std::uint32_t differenceThreshold;
};

// The default feature settings (as read from an empty value).
FeatureSettings defaultFeatureSettings();

struct ExtractorConfigs {
  lumora::parlon::frontend::FeatureConfig features;
  lumora::parlon::frontend::ContextConfig context;
  lumora::parlon::frontend::DnnConfig dnn;
};

ExtractorConfigs toExtractorConfigs(const FeatureSettings& settings, int sampleRate);

// A feature extractor built from the settings at the sample rate.
void buildExtractor(lumora::parlon::frontend::FeatureExtractor& extractor, const FeatureSettings& settings,
                    int sampleRate);

}  // namespace LipSync
