/*
 * Fills a BodyTrackingConfig from JSON, given as a file or as text. The loaders parse the whole
 * document first and hand it to fromJson, which writes the members one by one through the small
 * typed readers. An error anywhere travels up as an exception. loadFromWidePath passes it on to
 * its caller, while the other two loaders catch it, print it and go back to the defaults, so they
 * never leave a half-read record behind.
 */
#include "bodytracking/body_tracking_config.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace KYXBodyTracking {
namespace {

using nlohmann::json;

// Booleans must be JSON booleans; numbers accept booleans too (true is 1); counts
// are read as 32-bit unsigned and widened.
void read(const json& j, const char* key, bool& value) {
  // A missing key throws here, before value is touched, so the member keeps what it had.
  const json& v = j.at(key);
  // The error is built by hand so that its text names the key; 302 is the id the JSON library uses
  // for its own type mismatches.
  if (!v.is_boolean()) throw json::type_error::create(302, std::string("type must be boolean for \"") + key + "\"", &v);
  value = v.get<bool>();
}
void read(const json& j, const char* key, float& value) { value = j.at(key).get<float>(); }
void read(const json& j, const char* key, int32_t& value) { value = j.at(key).get<int32_t>(); }
// Going through 32 bits means larger numbers wrap: 4294967301 is read as 5, and -1 as 4294967295.
void read(const json& j, const char* key, uint64_t& value) { value = j.at(key).get<uint32_t>(); }

// Only the exact string "Standing" selects standing. Any other value, including "standing" or a
// number, gives Sitting without an error, although the member's own default is Standing.
Modality readModality(const json& v) {
  if (v.is_string() && v.get_ref<const std::string&>() == "Standing") return Modality::Standing;
  return Modality::Sitting;
}

}  // namespace

// All four keys are required, as are the components inside orientation and position. The
// quaternion is stored as given, without normalizing, so the document has to supply a unit one.
void readMarkerOffset(const json& j, MarkerOffset& offset) {
  const json& o = j.at("orientation");
  // Eigen's constructor takes w first, whatever the order of the keys in the document.
  offset.orientation = kinetra::Quaternionf(o.at("w").get<float>(), o.at("x").get<float>(), o.at("y").get<float>(),
                                            o.at("z").get<float>());
  const json& p = j.at("position");
  offset.position = kinetra::Vector3f(p.at("x").get<float>(), p.at("y").get<float>(), p.at("z").get<float>());
  read(j, "maxAcceptableSolvePosDelta", offset.maxAcceptableSolvePosDelta);
  read(j, "maxAcceptableSolveOrientDelta", offset.maxAcceptableSolveOrientDelta);
}

// The version is matched by its exact name. A number isn't looked at, so 2 gives SUPERSIMPLE and
// not COBALT, as does an unknown name; only a missing key throws.
BodyModelVersion readBodyModelVersion(const json& j) {
  const json& v = j.at("bodyModelVersion");
  if (v.is_string()) {
    const std::string& name = v.get_ref<const std::string&>();
    if (name == "SUPERSIMPLEV2") return BodyModelVersion::SUPERSIMPLEV2;
    if (name == "COBALT") return BodyModelVersion::COBALT;
    if (name == "MIRA") return BodyModelVersion::MIRA;
  }
  return BodyModelVersion::SUPERSIMPLE;
}

// Members are assigned in the order of the calls, so when one key throws, those before it are
// already changed and those after it are not. poseConfidenceLimitScale, poseConfidenceErrorScale,
// lowPoseConfidenceThreshold and trackingEventMinSpan have no key here and keep their current
// values. A new member needs its own line, and its key then becomes mandatory for existing
// documents.
void BodyTrackingConfig::fromJson(const json& j) {
  read(j, "upperBodyOnly", upperBodyOnly);
  read(j, "handsMode", handsMode);
  read(j, "onlineArmLengthEstimation", onlineArmLengthEstimation);
  read(j, "enableOutsideInMarkers", enableOutsideInMarkers);
  assumedModality = readModality(j.at("assumedModality"));
  read(j, "enableOptimumAdjustment", enableOptimumAdjustment);
  read(j, "enableGrowOnlyCalibration", enableGrowOnlyCalibration);
  read(j, "enableOneHandCalibration", enableOneHandCalibration);
  read(j, "restStateReturnsTPose", restStateReturnsTPose);
  read(j, "scaleByDesiredInputs", scaleByDesiredInputs);
  read(j, "windowSizeMultiFrameCalibration", windowSizeMultiFrameCalibration);
  read(j, "sampleRateMultiFrameCalibration", sampleRateMultiFrameCalibration);
  read(j, "smallSizeBiasMultiFrameCalibration", smallSizeBiasMultiFrameCalibration);
  read(j, "residueThresholdMultiFrameCalibration", residueThresholdMultiFrameCalibration);
  read(j, "enableModalityAdaptation", enableModalityAdaptation);
  read(j, "sampleRateModality", sampleRateModality);
  read(j, "onlineArmLengthEstimationWindow", onlineArmLengthEstimationWindow);
  read(j, "onlineArmLengthEstimationUpdateRate", onlineArmLengthEstimationUpdateRate);
  read(j, "defaultHeightWingspanRatio", defaultHeightWingspanRatio);
  read(j, "limitErrorWeight", limitErrorWeight);
  read(j, "collisionErrorWeight", collisionErrorWeight);
  read(j, "scaleSmoothnessWeight", scaleSmoothnessWeight);
  read(j, "rootParamSmoothnessWeight", rootParamSmoothnessWeight);
  read(j, "paramSmoothnessWeight", paramSmoothnessWeight);
  read(j, "posePriorWeight", posePriorWeight);
  read(j, "minAcceptableLogProb", minAcceptableLogProb);
  read(j, "threePntHeadOrientWeight", threePntHeadOrientWeight);
  read(j, "threePntHandsOrientWeight", threePntHandsOrientWeight);
  read(j, "threePntHandsRefineOrientWeight", threePntHandsRefineOrientWeight);
  read(j, "threePntCtrlsOrientWeight", threePntCtrlsOrientWeight);
  read(j, "threePntHeadPosWeight", threePntHeadPosWeight);
  read(j, "threePntHandsPosWeight", threePntHandsPosWeight);
  read(j, "threePntHandsMinNotTrackedConfidence", threePntHandsMinNotTrackedConfidence);
  read(j, "threePntHandsInferredConfidence", threePntHandsInferredConfidence);
  read(j, "threePntHandsVolWeight", threePntHandsVolWeight);
  read(j, "threePntHandCalibrationLenience", threePntHandCalibrationLenience);
  read(j, "threePntHeadCalibrationLenience", threePntHeadCalibrationLenience);
  read(j, "handsPosWeightInvalidScale", handsPosWeightInvalidScale);
  read(j, "footOrientWeight", footOrientWeight);
  read(j, "footPosWeight", footPosWeight);
  read(j, "footVolWeight", footVolWeight);
  read(j, "inferred2dSkeletonOrientWeight", inferred2dSkeletonOrientWeight);
  read(j, "inferred2dSkeletonPosWeight", inferred2dSkeletonPosWeight);
  read(j, "coMPosWeight", coMPosWeight);
  read(j, "footPlacementAngleDiffThreshold", footPlacementAngleDiffThreshold);
  read(j, "footPlacementDistDiffThreshold", footPlacementDistDiffThreshold);
  read(j, "solverMaxIters", solverMaxIters);
  read(j, "solverMinIters", solverMinIters);
  read(j, "solverRoughMaxIters", solverRoughMaxIters);
  read(j, "solverThreshold", solverThreshold);
  read(j, "solverResidualThreshold", solverResidualThreshold);
  read(j, "collisionConstraintThreads", collisionConstraintThreads);
  read(j, "addFootConstraints", addFootConstraints);
  read(j, "addCoMConstraints", addCoMConstraints);
  read(j, "addCollisionConstraints", addCollisionConstraints);
  read(j, "addVolumeConstraints", addVolumeConstraints);
  read(j, "minHeadsetHeightBodyHeightRatio", minHeadsetHeightBodyHeightRatio);
  read(j, "maxHeadsetHeightBodyHeightRatio", maxHeadsetHeightBodyHeightRatio);
  bodyModelVersion = readBodyModelVersion(j);
  read(j, "enableArmPrecisionSolve", enableArmPrecisionSolve);
  read(j, "armSolverMaxIters", armSolverMaxIters);
  read(j, "armSolverThreshold", armSolverThreshold);
  const json& weights = j.at("nontrivialStateErrorTargetWeightsMap");
  // Iterating over an array would also work and yield "0", "1" and so on as names, so anything but
  // an object is turned away first.
  if (!weights.is_object())
    throw json::type_error::create(302, "type must be object for \"nontrivialStateErrorTargetWeightsMap\"", &weights);
  // The document's map replaces the old one instead of merging with it: joints set by the
  // constructor are gone unless listed again, and an empty object leaves no weights at all.
  nontrivialStateErrorTargetWeightsMap.clear();
  for (const auto& [name, weight] : weights.items()) nontrivialStateErrorTargetWeightsMap[name] = weight.get<float>();
  const json& offsets = j.at("markerOffsets");
  // Each offset is read into the existing member, so an error in leftHand leaves head already
  // updated.
  readMarkerOffset(offsets.at("head"), markerOffsets.head);
  readMarkerOffset(offsets.at("leftHand"), markerOffsets.leftHand);
  readMarkerOffset(offsets.at("rightHand"), markerOffsets.rightHand);
  readMarkerOffset(offsets.at("zeroOffset"), markerOffsets.zeroOffset);
  read(j, "staticMarkerCheck", staticMarkerCheck);
  read(j, "staticMarkerPosDeltaThreshold", staticMarkerPosDeltaThreshold);
  read(j, "staticMarkerRotDeltaThreshold", staticMarkerRotDeltaThreshold);
  read(j, "markerPositionJumpThreshold", markerPositionJumpThreshold);
  readMarkerOffset(j.at("headsetMarkerOffsetInWorld"), headsetMarkerOffsetInWorld);
  read(j, "implicitHipLockPelvisFixedAxisWeightX", implicitHipLockPelvisFixedAxisWeightX);
  read(j, "implicitHipLockPelvisFixedAxisWeightY", implicitHipLockPelvisFixedAxisWeightY);
}

json readJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  // The arguments after the stream mean no callback, exceptions on a syntax error, and comments
  // treated as errors. An empty file is a syntax error too.
  return json::parse(in, nullptr, true, false);
}

// Parsing finishes before fromJson starts, so a file that can't be opened or parsed leaves the
// record as it was; only a bad or missing key can leave it partly updated.
void BodyTrackingConfig::loadFromWidePath(const std::filesystem::path& path) { fromJson(readJsonFile(path)); }

// Null text returns at once and keeps the current values, unlike bad text, which resets the whole
// record. That reset also drops settings made earlier by a preset or a setter.
void BodyTrackingConfig::loadFromJsonString(const char* text) {
  if (text == nullptr) return;
  try {
    fromJson(json::parse(text, nullptr, true, false));
  } catch (const std::exception& e) {
    std::printf("error parsing json string, exception %s, using default config for controllers instead\n", e.what());
    *this = BodyTrackingConfig();
  }
}

// Goes through loadFromWidePath and adds the fallback, so a missing file and a malformed one end
// the same way, with the constructor's defaults.
void BodyTrackingConfig::loadFromPath(const std::filesystem::path& path) {
  try {
    loadFromWidePath(path);
  } catch (const std::exception& e) {
    std::printf("error parsing json file %s, exception %s, using default config instead\n", path.string().c_str(), e.what());
    *this = BodyTrackingConfig();
  }
}

}  // namespace KYXBodyTracking
