#pragma once

#include "kinetra/types.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace KYXBodyTracking {

// One tracked device relative to the body joint it drives (centimetres, radians).
struct MarkerOffset {
  kinetra::Quaternionf orientation = kinetra::Quaternionf::Identity();
  kinetra::Vector3f position = kinetra::Vector3f::Zero();
  float maxAcceptableSolvePosDelta = 0.0f;
  float maxAcceptableSolveOrientDelta = 0.0f;
};

enum class BodyModelVersion : int32_t { SUPERSIMPLE = 0, SUPERSIMPLEV2 = 1, COBALT = 2, MIRA = 3 };

enum class Modality : uint8_t { Sitting = 0, Standing = 1 };

struct MarkerOffsets {
  MarkerOffset head;
  MarkerOffset leftHand;
  MarkerOffset rightHand;
  MarkerOffset zeroOffset;
};

// Everything that tunes the body tracker. A plain value: each owner keeps its own
// copy. Member names are the JSON keys where one exists.
struct BodyTrackingConfig {
  BodyTrackingConfig();

  static BodyTrackingConfig cobaltPreset();
  static BodyTrackingConfig miraPreset();

  void assign(const BodyTrackingConfig& source);
  // Marker type 0 head, 1 left hand, 2 right hand, 5 the zero offset; others change nothing.
  void setMarkerOffset(int32_t markerType, const kinetra::Vector3f& position, const kinetra::Quaternionf& orientation);

  // Reads every key; a missing key or a value of the wrong type throws the JSON error.
  void fromJson(const nlohmann::json& json);
  // Throws when the file cannot be opened or read; the record may be partly updated.
  void loadFromWidePath(const std::filesystem::path& path);
  // Any error prints one line to standard output and leaves the defaults.
  void loadFromJsonString(const char* text);
  void loadFromPath(const std::filesystem::path& path);
  // The settings of the kyxBody_ interface.
  void setBodyApiOptions(bool autoCalibration, float inferredHandConfidence);

  bool upperBodyOnly = false;
  bool handsMode = false;
  bool onlineArmLengthEstimation = true;
  bool enableOutsideInMarkers = false;
  Modality assumedModality = Modality::Standing;
  bool enableOptimumAdjustment = false;
  bool enableGrowOnlyCalibration = false;
  bool enableOneHandCalibration = true;
  bool restStateReturnsTPose = false;
  bool scaleByDesiredInputs = false;
  uint64_t windowSizeMultiFrameCalibration = 20;
  uint64_t sampleRateMultiFrameCalibration = 20;
  float smallSizeBiasMultiFrameCalibration = 10.0f;
  float residueThresholdMultiFrameCalibration = 3500.0f;
  bool enableModalityAdaptation = true;
  uint64_t sampleRateModality = 60;
  uint64_t onlineArmLengthEstimationWindow = 30;
  uint64_t onlineArmLengthEstimationUpdateRate = 5;
  float defaultHeightWingspanRatio = 1.0f;
  float limitErrorWeight = 10.0f;
  float collisionErrorWeight = 0.1f;
  float scaleSmoothnessWeight = 1.0f;
  float rootParamSmoothnessWeight = 1.0f;
  float paramSmoothnessWeight = 1.0f;
  float posePriorWeight = 10.0f;
  float poseConfidenceLimitScale = 11.0f;
  float poseConfidenceErrorScale = 0.1f;
  float minAcceptableLogProb = -150.0f;
  float lowPoseConfidenceThreshold = 0.1f;
  uint64_t trackingEventMinSpan = 2;
  float threePntHeadOrientWeight = 23.216436f;
  float threePntHandsOrientWeight = 0.5f;
  float threePntHandsRefineOrientWeight = 5.0f;
  float threePntCtrlsOrientWeight = 0.5f;
  float threePntHeadPosWeight = 150.0f;
  float threePntHandsPosWeight = 50.0f;
  float threePntHandsMinNotTrackedConfidence = 0.0f;
  float threePntHandsInferredConfidence = 0.25f;
  float threePntHandsVolWeight = 30.0f;
  float threePntHandCalibrationLenience = 0.7f;
  float threePntHeadCalibrationLenience = 0.9f;
  float handsPosWeightInvalidScale = 0.01f;
  float footOrientWeight = 0.0f;
  float footPosWeight = 4.44f;
  float footVolWeight = 0.0f;
  float inferred2dSkeletonOrientWeight = 0.0f;
  float inferred2dSkeletonPosWeight = 4.443353f;
  float coMPosWeight = 0.263432f;
  float footPlacementAngleDiffThreshold = 1.0471976f;
  float footPlacementDistDiffThreshold = 2.0f;
  int32_t solverMaxIters = 2;
  int32_t solverMinIters = 0;
  int32_t solverRoughMaxIters = 20;
  float solverThreshold = 1000.0f;
  float solverResidualThreshold = 0.1f;
  int32_t collisionConstraintThreads = 1;
  bool addFootConstraints = true;
  bool addCoMConstraints = true;
  bool addCollisionConstraints = true;
  bool addVolumeConstraints = false;
  float minHeadsetHeightBodyHeightRatio = 0.2f;
  float maxHeadsetHeightBodyHeightRatio = 1.1f;
  BodyModelVersion bodyModelVersion = BodyModelVersion::SUPERSIMPLE;
  bool enableArmPrecisionSolve = false;
  int32_t armSolverMaxIters = 2;
  float armSolverThreshold = 1000.0f;
  std::unordered_map<std::string, float> nontrivialStateErrorTargetWeightsMap;
  MarkerOffsets markerOffsets;
  bool staticMarkerCheck = false;
  float staticMarkerPosDeltaThreshold = 0.07f;
  float staticMarkerRotDeltaThreshold = 0.01f;
  float markerPositionJumpThreshold = 80.0f;
  MarkerOffset headsetMarkerOffsetInWorld;
  float implicitHipLockPelvisFixedAxisWeightX = 10.0f;
  float implicitHipLockPelvisFixedAxisWeightY = 2.0f;
};

void readMarkerOffset(const nlohmann::json& json, MarkerOffset& offset);
BodyModelVersion readBodyModelVersion(const nlohmann::json& json);
// Parses one JSON document (no comments) from a file.
nlohmann::json readJsonFile(const std::filesystem::path& path);

}  // namespace KYXBodyTracking
