#include <gmock/gmock.h>

#include <bit>
#include <cmath>

#include "bridge_fixture.h"

namespace {

class CallbackTest : public BridgeTest {
 protected:
  TestPluginScript& start() {
    TestPluginScript& script = usePlugin("full");
    initialize();
    EXPECT_TRUE(createFace(&face));
    EXPECT_TRUE(createEye(&eye));
    EXPECT_TRUE(createHand(&hand));
    lines.clear();
    return script;
  }

  kyxAvatar2FacePoseProvider face{};
  kyxAvatar2EyePoseProvider eye{};
  kyxAvatar2HandTrackingDataContext hand{};
};

TEST_F(CallbackTest, FaceWeightsAndConfidencesAreRemapped) {
  auto& script = start();
  for (int i = 0; i < kyxpFaceWeightCount; ++i) script.face.weights[i] = float(i + 1);
  script.face.confidences[0] = 0.25f;
  script.face.confidences[1] = 0.75f;

  kyxAvatar2FacePose pose{};
  ASSERT_TRUE(face.facePoseCallback(&pose, face.context));
  auto weightOf = [](int source) { return float(source + 1); };
  for (int i = 0; i <= 50; ++i) EXPECT_EQ(pose.expressionWeights[i], weightOf(i)) << i;
  for (int i : {51, 52, 53}) EXPECT_EQ(pose.expressionWeights[i], weightOf(50)) << i;
  for (int i = 54; i <= 57; ++i) EXPECT_EQ(pose.expressionWeights[i], weightOf(i - 3)) << i;
  EXPECT_EQ(pose.expressionWeights[60], weightOf(55));
  EXPECT_EQ(pose.expressionWeights[61], weightOf(56));
  for (int i = 66; i <= 71; ++i) EXPECT_EQ(pose.expressionWeights[i], weightOf(i - 9)) << i;
  for (int i : {58, 59, 62, 63, 64, 65}) {
    EXPECT_EQ(pose.expressionWeights[i], 0.0f) << i;
    EXPECT_EQ(pose.expressionConfidences[i], 0.0f) << i;
  }
  for (int i : {0, 1, 12, 23, 28, 29, 66, 69}) EXPECT_EQ(pose.expressionConfidences[i], 0.75f) << i;
  for (int i : {2, 11, 24, 30, 57, 70, 71}) EXPECT_EQ(pose.expressionConfidences[i], 0.25f) << i;
}

struct EnabledCase {
  std::int32_t result;
  std::int32_t enabled;
  std::vector<LogLine> lines;
};

void PrintTo(const EnabledCase& c, std::ostream* os) { *os << c.result << "/" << c.enabled; }

class EnabledQueryTest : public CallbackTest, public testing::WithParamInterface<EnabledCase> {};

TEST_P(EnabledQueryTest, FaceAndEyeAnswerFalseUnlessEnabled) {
  auto& script = start();
  script.faceEnabledResult = script.eyeEnabledResult = GetParam().result;
  script.faceEnabled = script.eyeEnabled = GetParam().enabled;
  kyxAvatar2FacePose facePose{};
  kyxAvatar2EyePose eyePose{};
  EXPECT_FALSE(face.facePoseCallback(&facePose, nullptr));
  EXPECT_FALSE(eye.eyePoseCallback(&eyePose, nullptr));
  EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EnabledQueryTest,
    testing::Values(EnabledCase{0, 0, {}},
                    EnabledCase{-1002, 1,
                                {{4, "Tracking::kyxpGetFaceTrackingEnabled false: kyxplugin not initialized"},
                                 {4, "Tracking::kyxpGetEyeTrackingEnabled false: kyxplugin not initialized"}}},
                    EnabledCase{-3, 1,
                                {{7, "Tracking::kyxpGetFaceTrackingEnabled failed: -3"},
                                 {7, "Tracking::kyxpGetEyeTrackingEnabled failed: -3"}}}),
    [](const auto& info) { return info.index == 0 ? std::string("Disabled") : "Result" + std::to_string(-info.param.result); });

TEST_F(CallbackTest, FailedStateQueriesAreLogged) {
  auto& script = start();
  script.faceStateResult = -4;
  script.eyeGazesResult = -5;
  kyxAvatar2FacePose facePose{};
  kyxAvatar2EyePose eyePose{};
  EXPECT_FALSE(face.facePoseCallback(&facePose, nullptr));
  EXPECT_FALSE(eye.eyePoseCallback(&eyePose, nullptr));
  script.eyeGazesResult = 0;
  script.nodePoseResult = -6;
  EXPECT_FALSE(eye.eyePoseCallback(&eyePose, nullptr));
  EXPECT_EQ(lines, (std::vector<LogLine>{{7, "Tracking::kyxpGetFaceState failed: -4"},
                                         {7, "Tracking::kyxpGetEyeGazesState failed: -5"},
                                         {7, "Tracking::kyxpGetNodePoseState3 failed: -6"}}));
}

TEST_F(CallbackTest, GazesAreTurnedIntoTheHeadFrame) {
  auto& script = start();
  const float s = std::sqrt(0.5f);
  script.head = {{0, s, 0, s}, {}};  // 90 degrees about y
  script.eyes.eyes[0] = {{0, 0, 0, 1}, {0.03f, 1.6f, 0.1f}, 0.9f, 1};
  script.eyes.eyes[1] = {{0, s, 0, s}, {-0.03f, 1.6f, 0.1f}, 0.9f, 0};

  kyxAvatar2EyePose pose{};
  ASSERT_TRUE(eye.eyePoseCallback(&pose, nullptr));
  EXPECT_EQ(script.lastNodeAsked, kyxpHeadNode);
  const auto& left = pose.eyes[0];
  EXPECT_NEAR(left.orientation.y, -s, 1e-6f) << "straight ahead in the world: the inverse head rotation";
  EXPECT_NEAR(left.orientation.w, s, 1e-6f);
  EXPECT_EQ(left.position.x, 0.03f);
  EXPECT_EQ(left.isValid, 1);
  const auto& right = pose.eyes[1];
  EXPECT_NEAR(right.orientation.y, 0.0f, 1e-6f) << "looking where the head looks: identity";
  EXPECT_NEAR(right.orientation.w, 1.0f, 1e-6f);
  EXPECT_EQ(right.isValid, 0);
}

TEST_F(CallbackTest, IdentityHeadPassesGazesUnchanged) {
  auto& script = start();
  script.head = {{0, 0, 0, 1}, {}};
  script.eyes.eyes[0] = {{0.1f, 0.2f, 0.3f, 0.9f}, {}, 0, 1};
  kyxAvatar2EyePose pose{};
  ASSERT_TRUE(eye.eyePoseCallback(&pose, nullptr));
  EXPECT_FLOAT_EQ(pose.eyes[0].orientation.x, 0.1f);
  EXPECT_FLOAT_EQ(pose.eyes[0].orientation.y, 0.2f);
  EXPECT_FLOAT_EQ(pose.eyes[0].orientation.z, 0.3f);
  EXPECT_FLOAT_EQ(pose.eyes[0].orientation.w, 0.9f);
}

TEST_F(CallbackTest, HandsAreFilledFromTheHandsThatAnswer) {
  auto& script = start();
  script.handResult[0] = -1;
  auto& right = script.hands[1];
  right.status = 1;
  right.confidence = std::bit_cast<std::uint32_t>(1.0f);
  right.wristPosition[1] = 1.25f;
  right.wristOrientation[3] = 1.0f;
  right.handScale = 1.1f;
  right.boneRotations[16][2] = 0.5f;

  kyxAvatar2HandTrackingState state{};
  state.isTracked[0] = 1;
  ASSERT_TRUE(hand.handTrackingCallback(&state, nullptr));
  EXPECT_EQ(state.isTracked[0], 0);
  EXPECT_EQ(state.isTracked[1], 1);
  EXPECT_EQ(state.isHighConfidence[1], 1);
  EXPECT_EQ(state.wristTransforms[1].position.y, 1.25f);
  EXPECT_EQ(state.wristTransforms[1].orientation.w, 1.0f);
  EXPECT_EQ(state.wristTransforms[1].scale.z, 1.0f);
  EXPECT_EQ(state.handScales[1], 1.1f);
  EXPECT_EQ(state.boneRotations[1][16].z, 0.5f);

  right.confidence = std::bit_cast<std::uint32_t>(0.99f);
  ASSERT_TRUE(hand.handTrackingCallback(&state, nullptr));
  EXPECT_EQ(state.isHighConfidence[1], 0);

  script.handResult[1] = -1;
  EXPECT_FALSE(hand.handTrackingCallback(&state, nullptr));
  EXPECT_TRUE(lines.empty());
}

TEST_F(CallbackTest, CallbacksAnswerFalseAfterShutDownAndWorkAfterANewInitialise) {
  start();
  shutdown();
  kyxAvatar2FacePose facePose{};
  kyxAvatar2EyePose eyePose{};
  kyxAvatar2HandTrackingState handState{};
  handState.isTracked[1] = 1;
  EXPECT_FALSE(face.facePoseCallback(&facePose, nullptr));
  EXPECT_FALSE(eye.eyePoseCallback(&eyePose, nullptr));
  EXPECT_FALSE(hand.handTrackingCallback(&handState, nullptr));
  EXPECT_EQ(handState.isTracked[1], 1) << "the record is left as it was";

  initialize();
  EXPECT_TRUE(face.facePoseCallback(&facePose, nullptr));
  EXPECT_TRUE(hand.handTrackingCallback(&handState, nullptr));
}

}  // namespace
