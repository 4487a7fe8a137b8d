/*
 * Reads feature settings from JSON, with a default for each key, and translates them into the
 * extractor's three configuration records. The JSON side holds times in milliseconds and the
 * extractor side in seconds, and toExtractorConfigs is where they are converted.
 */
#include "lipsync/feature_settings.h"

#include <rapidjson/document.h>

#include "lipsync/json_reader.h"

namespace LipSync {

// Text options are stored as read; they are interpreted only when toExtractorConfigs parses them.
FeatureSettings::FeatureSettings(const rapidjson::Value& value)
    : type(readString(value, "type", "LMEL")),
      coefficients(readUnsigned(value, "coefficients", 32)),
      padding(readString(value, "padding", "NONE")),
      windowSize(readDouble(value, "windowSize", 16.0)),
      frameShift(readDouble(value, "frameShift", 10.0)),
      gateSensitivity(readUnsigned(value, "gateSensitivity", 1)),
      gateRelease(readDouble(value, "gateRelease", 250.0)),
      vadHalfLife(readDouble(value, "vadHalfLife", 5000.0)),
      minFrequency(readUnsigned(value, "minFrequency", 0)),
      maxFrequency(readUnsigned(value, "maxFrequency", 8000)),
      meanUpdateHalfLife(readUnsigned(value, "meanUpdateHalfLife", 16)),
      meanUpdatePolicy(readString(value, "meanUpdatePolicy", "NEVER")),
      deltaSpread(readUnsigned(value, "deltaSpread", 0)),
      differenceRelease(readUnsigned(value, "differenceRelease", 250)),
      differenceThreshold(readUnsigned(value, "differenceThreshold", 0)) {}

// A default-constructed rapidjson value is null, so every field takes its fallback.
FeatureSettings defaultFeatureSettings() { return FeatureSettings(rapidjson::Value()); }

ExtractorConfigs toExtractorConfigs(const FeatureSettings& s, int sampleRate) {
  namespace fe = lumora::parlon::frontend;
  ExtractorConfigs c;
  c.features.type = fe::parseFeatureType(s.type);
  c.features.coefficients = static_cast<int>(s.coefficients);
  c.features.padding = fe::parsePadding(s.padding);
  // The default 16 ms window becomes 0.016 s, and the default 10 ms shift becomes 0.01 s.
  c.features.windowSeconds = s.windowSize / 1000.0;
  c.features.shiftSeconds = s.frameShift / 1000.0;
  c.features.gateSensitivity = static_cast<double>(s.gateSensitivity);
  c.features.gateReleaseSeconds = s.gateRelease / 1000.0;
  c.features.vadHalfLifeSeconds = s.vadHalfLife / 1000.0;
  c.features.minFrequency = static_cast<double>(s.minFrequency);
  c.features.maxFrequency = static_cast<double>(s.maxFrequency);
  // The half-life is an integer, so the divisor must stay a double: 16 / 1000.0 is 0.016, where
  // integer division would give 0.
  c.features.meanHalfLifeSeconds = s.meanUpdateHalfLife / 1000.0;
  c.features.meanPolicy = fe::parseMeanUpdatePolicy(s.meanUpdatePolicy);
  c.features.sampleRate = sampleRate;
  c.context.deltaSpread = s.deltaSpread;
  // The threshold is not a time and passes through unscaled, unlike the release below it.
  c.dnn.changeThreshold = static_cast<double>(s.differenceThreshold);
  c.dnn.releaseSeconds = s.differenceRelease / 1000.0;
  return c;
}

void buildExtractor(lumora::parlon::frontend::FeatureExtractor& extractor, const FeatureSettings& settings,
                    int sampleRate) {
  const ExtractorConfigs c = toExtractorConfigs(settings, sampleRate);
  extractor.build(c.features, c.context, c.dnn);
}

}  // namespace LipSync
