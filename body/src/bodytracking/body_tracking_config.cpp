/*
 * Builds the default tracker settings and the variants derived from them. The constructor fills in
 * the members that need more than a plain initial value, and the presets start from it and
 * override a few switches. The setters then change a finished record in place and leave the rest
 * of it alone.
 */
#include "bodytracking/body_tracking_config.h"

namespace KYXBodyTracking {
namespace {

// Equal to pi / 8 radians, or 22.5 degrees.
constexpr float kEighthTurn = 0.3926991f;

MarkerOffset offset(kinetra::Quaternionf orientation, kinetra::Vector3f position, float posDelta, float orientDelta) {
  return MarkerOffset{orientation, position, posDelta, orientDelta};
}

}  // namespace

BodyTrackingConfig::BodyTrackingConfig() {
  nontrivialStateErrorTargetWeightsMap.max_load_factor(1.0f);
  // Room for eight joints at a load factor of 1 is set aside first, so the four inserts below
  // cause no rehash.
  nontrivialStateErrorTargetWeightsMap.rehash(8);
  for (const char* joint : {"b_l_arm", "b_r_arm", "b_l_forearm", "b_r_forearm"}) nontrivialStateErrorTargetWeightsMap[joint] = 1.0f;
  // Quaternions x, y, z, w (Eigen's constructor takes w first).
  markerOffsets.head = offset({-0.5f, 0.5f, 0.5f, 0.5f}, {10.85f, 11.0f, 0.0f}, 10.0f, kEighthTurn);
  markerOffsets.leftHand = offset({-0.5f, 0.5f, -0.5f, 0.5f}, {10.0f, 5.0f, -3.0f}, 10.0f, kEighthTurn);
  // The position is the left hand's with all three signs flipped.
  markerOffsets.rightHand = offset({0.5f, 0.5f, -0.5f, -0.5f}, {-10.0f, -5.0f, 3.0f}, 10.0f, kEighthTurn);
  markerOffsets.zeroOffset = offset(kinetra::Quaternionf::Identity(), kinetra::Vector3f::Zero(), 0.0f, 0.0f);
  headsetMarkerOffsetInWorld = offset(kinetra::Quaternionf::Identity(), {0.0f, -10.85f, -11.0f}, 0.0f, 0.0f);
}

BodyTrackingConfig BodyTrackingConfig::cobaltPreset() {
  BodyTrackingConfig config;
  config.scaleByDesiredInputs = true;
  config.enableArmPrecisionSolve = true;
  config.bodyModelVersion = BodyModelVersion::COBALT;
  return config;
}

BodyTrackingConfig BodyTrackingConfig::miraPreset() {
  // Starts from the cobalt preset, so a switch changed there changes here too.
  BodyTrackingConfig config = cobaltPreset();
  config.bodyModelVersion = BodyModelVersion::MIRA;
  return config;
}

void BodyTrackingConfig::assign(const BodyTrackingConfig& source) {
  if (this != &source) *this = source;
}

void BodyTrackingConfig::setMarkerOffset(int32_t markerType, const kinetra::Vector3f& position,
                                         const kinetra::Quaternionf& orientation) {
  MarkerOffset* target = nullptr;
  switch (markerType) {
    case 0: target = &markerOffsets.head; break;
    case 1: target = &markerOffsets.leftHand; break;
    case 2: target = &markerOffsets.rightHand; break;
    case 5: target = &markerOffsets.zeroOffset; break;
    default: return;
  }
  // Only the pose is replaced; the two acceptable solve deltas of the marker keep their values.
  target->position = position;
  target->orientation = orientation;
}

void BodyTrackingConfig::setBodyApiOptions(bool autoCalibration, float inferredHandConfidence) {
  // These four switches are only ever turned on here, whatever a preset or a JSON file chose
  // before.
  restStateReturnsTPose = true;
  scaleByDesiredInputs = true;
  enableOptimumAdjustment = true;
  enableArmPrecisionSolve = true;
  enableGrowOnlyCalibration = autoCalibration;
  threePntHandsInferredConfidence = inferredHandConfidence;
}

}  // namespace KYXBodyTracking
