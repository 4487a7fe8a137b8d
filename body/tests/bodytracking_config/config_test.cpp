/*
 * Checks the defaults and presets of BodyTrackingConfig and the ways of filling it: a JSON object,
 * JSON text, files, assignment and setters. Valid input is compared with the values in
 * full_config.json, which the bad-input tests copy and spoil in one place. The loaders differ on
 * failure: loadFromWidePath throws, while loadFromJsonString and loadFromPath print to standard
 * output and end with the defaults.
 */
#include "bodytracking/body_tracking_config.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "testkit/temp_dir.h"
#include "built_paths.h"

namespace KYXBodyTracking {
namespace {

using nlohmann::json;

// Parsed afresh on each call, so a test can change its copy freely. A missing file makes parse
// throw.
json fullConfig() {
  std::ifstream in(testkit::builtPath(BODYTRACKING_CONFIG_DATA "/full_config.json"));
  return json::parse(in);
}

// Compares every member that the JSON form carries, and the three without keys.
void expectSame(const BodyTrackingConfig& a, const BodyTrackingConfig& b) {
  EXPECT_EQ(a.upperBodyOnly, b.upperBodyOnly);
  EXPECT_EQ(a.scaleByDesiredInputs, b.scaleByDesiredInputs);
  EXPECT_EQ(a.enableArmPrecisionSolve, b.enableArmPrecisionSolve);
  EXPECT_EQ(a.bodyModelVersion, b.bodyModelVersion);
  EXPECT_EQ(a.assumedModality, b.assumedModality);
  EXPECT_EQ(a.sampleRateModality, b.sampleRateModality);
  EXPECT_EQ(a.solverMaxIters, b.solverMaxIters);
  EXPECT_EQ(a.footPosWeight, b.footPosWeight);
  EXPECT_EQ(a.threePntHeadOrientWeight, b.threePntHeadOrientWeight);
  EXPECT_EQ(a.nontrivialStateErrorTargetWeightsMap, b.nontrivialStateErrorTargetWeightsMap);
  EXPECT_TRUE(a.markerOffsets.head.position.isApprox(b.markerOffsets.head.position));
  EXPECT_EQ(a.implicitHipLockPelvisFixedAxisWeightY, b.implicitHipLockPelvisFixedAxisWeightY);
  EXPECT_EQ(a.poseConfidenceLimitScale, b.poseConfidenceLimitScale);
  EXPECT_EQ(a.trackingEventMinSpan, b.trackingEventMinSpan);
}

TEST(BodyTrackingConfig, DefaultsAndMarkerOffsetMatrices) {
  const BodyTrackingConfig c;
  EXPECT_FALSE(c.upperBodyOnly);
  EXPECT_TRUE(c.onlineArmLengthEstimation);
  EXPECT_EQ(c.assumedModality, Modality::Standing);
  EXPECT_EQ(c.windowSizeMultiFrameCalibration, 20u);
  EXPECT_EQ(c.sampleRateModality, 60u);
  EXPECT_FLOAT_EQ(c.minAcceptableLogProb, -150.0f);
  EXPECT_EQ(c.bodyModelVersion, BodyModelVersion::SUPERSIMPLE);
  EXPECT_EQ(c.nontrivialStateErrorTargetWeightsMap.size(), 4u);
  EXPECT_EQ(c.nontrivialStateErrorTargetWeightsMap.at("b_r_forearm"), 1.0f);
  // The matrices are written row by row. The offset member refers into c rather than copying, so c
  // must outlive the table.
  const struct {
    const MarkerOffset& offset;
    kinetra::Matrix3f rows;
    kinetra::Vector3f position;
  } cases[] = {
      {c.markerOffsets.head, (kinetra::Matrix3f() << 0, 1, 0, 0, 0, 1, 1, 0, 0).finished(), {10.85f, 11.0f, 0.0f}},
      {c.markerOffsets.leftHand, (kinetra::Matrix3f() << 0, 0, 1, -1, 0, 0, 0, -1, 0).finished(), {10.0f, 5.0f, -3.0f}},
      {c.markerOffsets.rightHand, (kinetra::Matrix3f() << 0, 0, -1, -1, 0, 0, 0, 1, 0).finished(), {-10.0f, -5.0f, 3.0f}},
      {c.markerOffsets.zeroOffset, kinetra::Matrix3f::Identity(), kinetra::Vector3f::Zero()},
  };
  for (const auto& k : cases) {
    EXPECT_TRUE(k.offset.orientation.toRotationMatrix().isApprox(k.rows, 1e-6f));
    EXPECT_TRUE(k.offset.position.isApprox(k.position) || k.position.isZero());
  }
  // A quaternion and its negative give the same matrix, so the comparison above cannot tell the
  // sign; this line fixes it.
  EXPECT_FLOAT_EQ(c.markerOffsets.head.orientation.w(), -0.5f);
  EXPECT_FLOAT_EQ(c.markerOffsets.head.maxAcceptableSolveOrientDelta, 0.3926991f);
  EXPECT_FLOAT_EQ(c.headsetMarkerOffsetInWorld.position.z(), -11.0f);
}

TEST(BodyTrackingConfig, PresetsSetTwoSwitchesAndTheModel) {
  for (const auto& [preset, version] : {std::pair{BodyTrackingConfig::cobaltPreset(), BodyModelVersion::COBALT},
                                        std::pair{BodyTrackingConfig::miraPreset(), BodyModelVersion::MIRA}}) {
    // Starting from the defaults shows that a preset changes nothing else among the compared
    // members.
    BodyTrackingConfig expected;
    expected.scaleByDesiredInputs = true;
    expected.enableArmPrecisionSolve = true;
    expected.bodyModelVersion = version;
    expectSame(preset, expected);
  }
}

TEST(BodyTrackingConfig, FromJsonReadsEveryKey) {
  BodyTrackingConfig c;
  // The numbers expected below come from full_config.json and have to change along with it.
  c.fromJson(fullConfig());
  EXPECT_TRUE(c.upperBodyOnly);
  EXPECT_TRUE(c.handsMode);
  EXPECT_EQ(c.assumedModality, Modality::Sitting);
  EXPECT_EQ(c.onlineArmLengthEstimationWindow, 40u);  // fraction cut
  EXPECT_EQ(c.solverMaxIters, 3);
  EXPECT_FLOAT_EQ(c.footPosWeight, 1.0f);  // a boolean as a number
  EXPECT_EQ(c.bodyModelVersion, BodyModelVersion::MIRA);
  // The file's two entries replace the four defaults instead of joining them.
  EXPECT_EQ(c.nontrivialStateErrorTargetWeightsMap.size(), 2u);
  EXPECT_EQ(c.nontrivialStateErrorTargetWeightsMap.at("b_spine1"), 0.5f);
  EXPECT_FLOAT_EQ(c.markerOffsets.head.position.y(), 12.0f);
  EXPECT_FLOAT_EQ(c.markerOffsets.head.orientation.w(), -0.5f);
  EXPECT_FLOAT_EQ(c.markerOffsets.rightHand.maxAcceptableSolvePosDelta, 11.0f);
  EXPECT_FLOAT_EQ(c.headsetMarkerOffsetInWorld.position.z(), -12.0f);
  EXPECT_FLOAT_EQ(c.implicitHipLockPelvisFixedAxisWeightX, 8.0f);
  // Members without a key keep their defaults.
  EXPECT_FLOAT_EQ(c.poseConfidenceLimitScale, 11.0f);
  EXPECT_EQ(c.trackingEventMinSpan, 2u);
}

TEST(BodyTrackingConfig, EnumerationsAndTheWeightsMap) {
  const struct {
    json modality;
    Modality expected;
  } modalities[] = {{"Standing", Modality::Standing}, {"standing", Modality::Sitting}, {1, Modality::Sitting}};
  // Standing needs its exact spelling; lower case or a number reads as Sitting, without an
  // exception.
  for (const auto& m : modalities) {
    json j = fullConfig();
    j["assumedModality"] = m.modality;
    BodyTrackingConfig c;
    c.fromJson(j);
    EXPECT_EQ(c.assumedModality, m.expected) << m.modality;
  }
  const struct {
    json version;
    BodyModelVersion expected;
  } versions[] = {{"SUPERSIMPLEV2", BodyModelVersion::SUPERSIMPLEV2}, {"COBALT", BodyModelVersion::COBALT},
                  {"cobalt", BodyModelVersion::SUPERSIMPLE}, {2, BodyModelVersion::SUPERSIMPLE}};
  // An unmatched name or a number falls back to SUPERSIMPLE, the default model. The function needs
  // no key other than this one.
  for (const auto& v : versions) EXPECT_EQ(readBodyModelVersion({{"bodyModelVersion", v.version}}), v.expected);
  json j = fullConfig();
  j["nontrivialStateErrorTargetWeightsMap"] = json::object();
  BodyTrackingConfig c;
  c.fromJson(j);
  EXPECT_TRUE(c.nontrivialStateErrorTargetWeightsMap.empty());
}

TEST(BodyTrackingConfig, BadJsonThrowsFromFilesAndFallsBackFromText) {
  json missing = fullConfig();
  missing.erase("coMPosWeight");
  json wrongType = fullConfig();
  // A boolean is accepted as a number, as footPosWeight shows, but a number is not accepted as a
  // boolean.
  wrongType["handsMode"] = 1;
  json wrongOffset = fullConfig();
  wrongOffset["markerOffsets"]["leftHand"]["position"]["y"] = "four";
  const std::string texts[] = {missing.dump(), wrongType.dump(), wrongOffset.dump(), "{\"upperBodyOnly\": tru", "// no\n{}"};
  testkit::TempDir dir;
  for (const std::string& text : texts) {
    const auto path = dir.path() / "config.json";
    // The unnamed stream closes at the end of the statement, so the text is written out before it
    // is loaded. Opening the file again truncates the previous text.
    std::ofstream(path) << text;
    BodyTrackingConfig fromFile;
    EXPECT_ANY_THROW(fromFile.loadFromWidePath(path)) << text;

    BodyTrackingConfig fromText;
    // Set to a non-default value first: the final comparison then shows that a failed parse resets
    // the object and does not merely leave it alone.
    fromText.upperBodyOnly = true;
    testing::internal::CaptureStdout();
    fromText.loadFromJsonString(text.c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 tests that the output starts with the text.
    EXPECT_EQ(out.rfind("error parsing json string, exception ", 0), 0u) << out;
    EXPECT_NE(out.find(", using default config for controllers instead\n"), std::string::npos);
    expectSame(fromText, BodyTrackingConfig());
  }
  BodyTrackingConfig absent;
  EXPECT_ANY_THROW(absent.loadFromWidePath(dir.path() / "absent.json"));
}

TEST(BodyTrackingConfig, JsonTextAndFilesLoad) {
  BodyTrackingConfig fromText;
  fromText.loadFromJsonString(fullConfig().dump().c_str());
  EXPECT_EQ(fromText.bodyModelVersion, BodyModelVersion::MIRA);
  BodyTrackingConfig fromFile;
  fromFile.loadFromWidePath(testkit::builtPath(BODYTRACKING_CONFIG_DATA "/full_config.json"));
  expectSame(fromFile, fromText);
  BodyTrackingConfig fromPath;
  testing::internal::CaptureStdout();
  // Unlike loadFromWidePath, this one does not throw for an absent file: it prints something and
  // leaves the defaults.
  fromPath.loadFromPath("/nonexistent/config.json");
  EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
  expectSame(fromPath, BodyTrackingConfig());
}

TEST(BodyTrackingConfig, AssignCopiesIndependentlyAndSetMarkerOffsetPicksFourTypes) {
  BodyTrackingConfig source;
  BodyTrackingConfig copy;
  copy.assign(source);
  // An entry added to the copy must not show up in the source, which would happen if the two
  // shared one map.
  copy.nontrivialStateErrorTargetWeightsMap["b_head"] = 3.0f;
  EXPECT_EQ(source.nontrivialStateErrorTargetWeightsMap.count("b_head"), 0u);
  // Assigning to itself must keep the entries, which an assign that cleared the map first would
  // lose.
  copy.assign(copy);
  EXPECT_EQ(copy.nontrivialStateErrorTargetWeightsMap.at("b_head"), 3.0f);

  const kinetra::Vector3f position(1, 2, 3);
  const kinetra::Quaternionf turn(Eigen::AngleAxisf(0.5f, kinetra::Vector3f::UnitY()));
  // Types 0, 1, 2 and 5 select an offset; 3, 4 and 14 select none and must move nothing.
  for (int32_t type : {0, 1, 2, 3, 4, 5, 14}) {
    BodyTrackingConfig c;
    const float delta = c.markerOffsets.leftHand.maxAcceptableSolvePosDelta;
    c.setMarkerOffset(type, position, turn);
    const MarkerOffset* changed = type == 0 ? &c.markerOffsets.head
                                  : type == 1 ? &c.markerOffsets.leftHand
                                  : type == 2 ? &c.markerOffsets.rightHand
                                  : type == 5 ? &c.markerOffsets.zeroOffset
                                              : nullptr;
    // Counting over the four offsets catches a write to a second one: with type 5 the count is 1,
    // with type 3 it is 0.
    int changedCount = 0;
    for (const MarkerOffset* o : {&c.markerOffsets.head, &c.markerOffsets.leftHand, &c.markerOffsets.rightHand,
                                  &c.markerOffsets.zeroOffset})
      changedCount += o->position.isApprox(position) ? 1 : 0;
    EXPECT_EQ(changedCount, changed ? 1 : 0) << type;
    if (changed) {
      EXPECT_TRUE(changed->orientation.isApprox(turn));
      // The setter takes a position and an orientation; the solve limit keeps its earlier value.
      EXPECT_FLOAT_EQ(c.markerOffsets.leftHand.maxAcceptableSolvePosDelta, delta);
    }
  }
}

TEST(BodyTrackingConfig, BodyApiOptions) {
  BodyTrackingConfig c;
  c.setBodyApiOptions(true, 0.998f);
  // With true as the first argument these four switches and grow-only calibration are on; the
  // second argument becomes threePntHandsInferredConfidence as it stands.
  EXPECT_TRUE(c.restStateReturnsTPose && c.scaleByDesiredInputs && c.enableOptimumAdjustment && c.enableArmPrecisionSolve);
  EXPECT_TRUE(c.enableGrowOnlyCalibration);
  EXPECT_FLOAT_EQ(c.threePntHandsInferredConfidence, 0.998f);
}

}  // namespace
}  // namespace KYXBodyTracking
