/*
 * Fills the network settings from a JSON value, with a fallback beside each key. The derived
 * constructors call the shared read with their own default output size, and the viseme one then
 * adds its own fields.
 */
#include <rapidjson/document.h>

#include "lipsync/base_context_tcn.h"
#include "lipsync/json_reader.h"
#include "lipsync/viseme_context_tcn.h"

namespace LipSync {

void BaseContextTCN::TCNSettings::read(const rapidjson::Value& value, std::uint32_t outputDimDefault) {
  initNet = readString(value, "initNet", "init_net.pb");
  predictNet = readString(value, "predictNet", "predict_net.pb");
  normalizationJson = readString(value, "normalizationJson", "mean_std.json");
  receptiveField = readInt(value, "receptiveField", 1);
  outputDim = readUnsigned(value, "outputDim", outputDimDefault);
  lookAhead = readUnsigned(value, "lookAhead", 0);
  featureBufferSize = readUnsigned(value, "featureBufferSize", 1);
  iterative = readBool(value, "iterative", true);
}

LaughterContextTCN::LaughterTCNSettings::LaughterTCNSettings(const rapidjson::Value& value) : TCNSettings(value) {
  read(value, 1);
}

VisemeContextTCN::VisemeTCNSettings::VisemeTCNSettings(const rapidjson::Value& value) : TCNSettings(value) {
  // The default of 47 classes goes with phonemes47(); VisemeContextTCN::initialize switches to the
  // other table when outputDim is 44.
  read(value, 47);
  visemeDim = readUnsigned(value, "visemeDim", 15);
  noiseThreshold = readFloat(value, "noiseThreshold", 0.5f);
  // Weight of the newest frame in the smoothing: 0.3 keeps 0.7 of the previous result.
  alpha = readFloat(value, "alpha", 0.3f);
}

}  // namespace LipSync
