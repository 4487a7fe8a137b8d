// The hand synthesis' configuration and its 88-byte record.
#pragma once

#include "kyxBodyRecords.h"

#include <array>
#include <cstdint>

namespace KYXBody {

struct QuilletSyntheticPoseConfig {
  uint8_t handFlagsEnabled = 1;
  uint8_t handRotationsEnabled = 1;
  float fixedTimeStep = 0.0f;
  float handNearFactor = 0.4f;
  float handFarFactor = 0.6f;
  float controllerNearFactor = 0.5f;
  float controllerFarFactor = 1.0f;
  uint8_t predictLostHands = 1;
  uint8_t extrapolateLostHands = 0;
  int32_t poseHistoryLength = 5;
  float predictionThreshold = 0.5f;
  float maxExtrapolationAge = 0.5f;
  uint8_t filterControllerHands = 1;
  float reachScale = 2.5f;
  float measurementSetting = 2.0f;
  std::array<float, 5> controllerFilter{1.0f, 3.4028235e38f, 3.4028235e38f, 0.25f, 0.26f};
  float handTimerDurationA = 1.0f;
  float handTimerDurationB = 0.14f;
};

// Every field into the record, the size set to 88; the reserved bytes stay.
void writeConfigRecord(const QuilletSyntheticPoseConfig& config, kyxBodyQuilletSyntheticPoseConfig& record);
// The configuration a record carries, flags read as 0 or 1.
QuilletSyntheticPoseConfig readConfigRecord(const kyxBodyQuilletSyntheticPoseConfig& record);

}  // namespace KYXBody
