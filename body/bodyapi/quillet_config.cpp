/*
 * Converts the synthetic pose settings between the internal configuration and the C record of the
 * public API, field by field in both directions. The two functions mirror each other, so a setting
 * added to one has to be added to the other or it is lost on a round trip. Flags are reduced to 0
 * or 1 on the way; numbers pass through unchanged.
 */
#include "bodyapi/quillet_config.h"

#include <algorithm>

namespace KYXBody {

namespace {
// Any nonzero byte counts as set: a 5 from a caller becomes 1.
uint8_t flag(uint8_t byte) { return byte != 0 ? 1 : 0; }
}  // namespace

// Fills in the record's size as well, so the caller need not set it beforehand.
void writeConfigRecord(const QuilletSyntheticPoseConfig& config, kyxBodyQuilletSyntheticPoseConfig& record) {
  record.size = sizeof(kyxBodyQuilletSyntheticPoseConfig);
  record.predictLostHands = flag(config.predictLostHands);
  record.extrapolateLostHands = flag(config.extrapolateLostHands);
  record.poseHistoryLength = config.poseHistoryLength;
  record.predictionThreshold = config.predictionThreshold;
  record.maxExtrapolationAge = config.maxExtrapolationAge;
  record.filterControllerHands = flag(config.filterControllerHands);
  record.measurementSetting = config.measurementSetting;
  record.handFlagsEnabled = flag(config.handFlagsEnabled);
  record.handRotationsEnabled = flag(config.handRotationsEnabled);
  record.fixedTimeStep = config.fixedTimeStep;
  // The length comes from the configuration's array, so the record's array must hold at least that
  // many elements.
  std::copy(config.controllerFilter.begin(), config.controllerFilter.end(), record.controllerFilter);
  record.handTimerDurationA = config.handTimerDurationA;
  record.handTimerDurationB = config.handTimerDurationB;
  record.reachScale = config.reachScale;
  record.handNearFactor = config.handNearFactor;
  record.handFarFactor = config.handFarFactor;
  record.controllerNearFactor = config.controllerNearFactor;
  record.controllerFarFactor = config.controllerFarFactor;
}

// The record's size is not looked at here, so the caller must pass a complete record.
QuilletSyntheticPoseConfig readConfigRecord(const kyxBodyQuilletSyntheticPoseConfig& record) {
  QuilletSyntheticPoseConfig config;
  config.predictLostHands = flag(record.predictLostHands);
  config.extrapolateLostHands = flag(record.extrapolateLostHands);
  config.poseHistoryLength = record.poseHistoryLength;
  config.predictionThreshold = record.predictionThreshold;
  config.maxExtrapolationAge = record.maxExtrapolationAge;
  config.filterControllerHands = flag(record.filterControllerHands);
  config.measurementSetting = record.measurementSetting;
  config.handFlagsEnabled = flag(record.handFlagsEnabled);
  config.handRotationsEnabled = flag(record.handRotationsEnabled);
  config.fixedTimeStep = record.fixedTimeStep;
  // Here the record's array sets the length and the configuration's must be large enough; the two
  // copies together require equal lengths.
  std::copy(std::begin(record.controllerFilter), std::end(record.controllerFilter), config.controllerFilter.begin());
  config.handTimerDurationA = record.handTimerDurationA;
  config.handTimerDurationB = record.handTimerDurationB;
  config.reachScale = record.reachScale;
  config.handNearFactor = record.handNearFactor;
  config.handFarFactor = record.handFarFactor;
  config.controllerNearFactor = record.controllerNearFactor;
  config.controllerFarFactor = record.controllerFarFactor;
  return config;
}

}  // namespace KYXBody
