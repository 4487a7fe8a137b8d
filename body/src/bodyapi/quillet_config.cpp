/*
 * Copies the hand synthesis settings between the configuration struct and the flat record, both
 * ways through one template, so a field added to both types needs its line in copyFields only.
 * Flags come out as 0 or 1 whichever way they travel, while numbers pass through without a range
 * check.
 */
#include "bodyapi/quillet_config.h"

#include <algorithm>
#include <iterator>

namespace KYXBody {

namespace {

// A record may carry any byte here, so 2 or 255 becomes 1 and later comparisons see a single value
// for true.
uint8_t flag(uint8_t byte) { return byte != 0 ? 1 : 0; }

// The configuration and its record name their fields alike: one copy serves both ways.
template <typename From, typename To>
void copyFields(const From& from, To& to) {
  to.predictLostHands = flag(from.predictLostHands);
  to.extrapolateLostHands = flag(from.extrapolateLostHands);
  to.poseHistoryLength = from.poseHistoryLength;
  to.predictionThreshold = from.predictionThreshold;
  to.maxExtrapolationAge = from.maxExtrapolationAge;
  to.filterControllerHands = flag(from.filterControllerHands);
  to.measurementSetting = from.measurementSetting;
  to.handFlagsEnabled = flag(from.handFlagsEnabled);
  to.handRotationsEnabled = flag(from.handRotationsEnabled);
  to.fixedTimeStep = from.fixedTimeStep;
  // The source sets the length, so the destination must hold at least as many floats.
  std::copy(std::begin(from.controllerFilter), std::end(from.controllerFilter), std::begin(to.controllerFilter));
  to.handTimerDurationA = from.handTimerDurationA;
  to.handTimerDurationB = from.handTimerDurationB;
  to.reachScale = from.reachScale;
  to.handNearFactor = from.handNearFactor;
  to.handFarFactor = from.handFarFactor;
  to.controllerNearFactor = from.controllerNearFactor;
  to.controllerFarFactor = from.controllerFarFactor;
}

}  // namespace

void writeConfigRecord(const QuilletSyntheticPoseConfig& config, kyxBodyQuilletSyntheticPoseConfig& record) {
  record.size = sizeof(kyxBodyQuilletSyntheticPoseConfig);
  copyFields(config, record);
}

QuilletSyntheticPoseConfig readConfigRecord(const kyxBodyQuilletSyntheticPoseConfig& record) {
  QuilletSyntheticPoseConfig config;
  copyFields(record, config);
  return config;
}

}  // namespace KYXBody
