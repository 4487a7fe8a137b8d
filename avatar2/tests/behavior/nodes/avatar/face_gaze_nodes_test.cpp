/*
 * Checks the graph nodes that read an entity's face state, and the mixer nodes that pass gaze and
 * speaking values between face layers. Each test builds a JSON graph, for an entity or for none,
 * and reads its outputs by index, each read in an evaluation pass of its own. Expected gaze and
 * blink values come from the entity's legacy component, which the tests step themselves, so it
 * must not be stepped between taking a value and comparing it. Graphs made with build() alone are
 * evaluated before their layers exist; start() also refreshes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "avatar_node_fixture.h"
#include "behavior/value_types.h"
#include "animation/layers/avatar_viseme_layer.h"
#include "animation/layers/eye_pose_provider_layer.h"
#include "behavior/legacy/blink_model.h"
#include "behavior/legacy/legacy_behavior_component.h"

namespace {

using avatar::behavior::Vec2f;
using avatar_nodes_test::AvatarNodeTest;
using avatar_nodes_test::poseGraph;
using avatar_nodes_test::PosePtr;

// A graph whose outputs are the six gaze weights, with the node's three limits.
std::string gazeWeights(float maxPitch, float minPitch, float maxYaw) {
  // The order fixes the output indices that weights() and the expected arrays use: 0 up, 1 down, 2
  // and 3 the left eye's left and right, 4 and 5 the right eye's.
  const char* outputs[] = {"outputUp",           "outputDown",         "outputLeftEyeLeft",
                           "outputLeftEyeRight", "outputRightEyeLeft", "outputRightEyeRight"};
  std::string declared;
  std::string links;
  for (int i = 0; i < 6; ++i) {
    // For i = 1 this declares the float output "w1", and the next line links gaze:outputDown to
    // it.
    declared += std::string(i > 0 ? ", " : "") + R"({"name": "w)" + std::to_string(i) + R"(", "type": "float"})";
    links += std::string(i > 0 ? ", " : "") + R"(["gaze:)" + outputs[i] + R"(", ":w)" + std::to_string(i) + R"("])";
  }
  // std::to_string writes the limits with six decimals, -20 as -20.000000, which is still a JSON
  // number.
  return R"({"graphs": [{"type": "dataflow", "outputs": [)" + declared +
         R"(], "nodes": [{"type": "getGazeWeights", "name": "gaze", "maxPitchDeg": )" + std::to_string(maxPitch) +
         R"(, "minPitchDeg": )" + std::to_string(minPitch) + R"(, "maxYawDeg": )" + std::to_string(maxYaw) +
         R"(}], "links": [)" + links + "]}]}";
}

// One-output graphs of an entity data node.
std::string entityData(const char* type, const char* valueType) {
  // valueType has to agree with the type the test later reads: "float" with read<float>, "bool"
  // with read<bool>.
  return std::string(R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "value", "type": ")") + valueType +
         R"("}], "nodes": [{"type": ")" + type + R"(", "name": "data"}], "links": [["data:output", ":value"]]}]})";
}

class FaceGazeNodeTest : public AvatarNodeTest {
 protected:
  std::array<float, 6> weights() {
    std::array<float, 6> found{};
    // A read that gives no value becomes -1, which no expected weight equals, so it cannot pass
    // for a weight of 0.
    for (int i = 0; i < 6; ++i) found[static_cast<std::size_t>(i)] = read<float>(i).value_or(-1.0f);
    return found;
  }
  // Steps the legacy gaze until the eyes have moved off centre.
  static std::array<float, 4> moveEyes(avatar::behavior::legacy::Component& legacy) {
    // At most 600 steps of 1/30 s, 20 simulated seconds. If the eyes have not passed both
    // thresholds by then, the last angles are returned all the same, and the caller has to check
    // them.
    for (int i = 0; i < 600; ++i) {
      legacy.update(1.0f / 30.0f);
      const std::array<float, 4> angles = legacy.eyeAngles();
      // Angles 0 and 1 are the left eye's horizontal and vertical ones, 2 and 3 the right eye's.
      if (std::abs(angles[0]) > 1.0f && std::abs(angles[1]) > 0.5f) return angles;
    }
    return legacy.eyeAngles();
  }
};

TEST_F(FaceGazeNodeTest, GazeWeightsOfLimitsOfZeroAreOneAndOthersFollowTheEyeAngles) {
  // No legacy gaze: the angles are 0, so only a limit of 0 gives a weight.
  avatar::Entity& plain = create(kyxAvatar2EntityFeature_Animation);
  ASSERT_TRUE(start(gazeWeights(0, 0, 0), &plain));
  EXPECT_EQ(weights(), (std::array<float, 6>{1, 1, 1, 1, 1, 1}));
  ASSERT_TRUE(start(gazeWeights(30, -20, 40), &plain));
  EXPECT_EQ(weights(), (std::array<float, 6>{0, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(start(gazeWeights(30, -20, 40), nullptr));
  EXPECT_EQ(weights(), (std::array<float, 6>{0, 0, 0, 0, 0, 0})) << "a behaviour of no entity";

  avatar::Entity& eyes = create(kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  auto* legacy = eyes.getComponent<avatar::behavior::legacy::Component>();
  ASSERT_NE(legacy, nullptr);
  // The legacy component is not stepped again in this test, so these angles stay the ones the
  // node's weights are compared with.
  const std::array<float, 4> a = moveEyes(*legacy);
  ASSERT_GT(std::abs(a[0]), 0.0f) << "the legacy gaze moved the eyes";
  // Limits well beyond the angles give their plain quotients, on one side each.
  const float pitch = 60.0f, yaw = 80.0f;
  ASSERT_TRUE(start(gazeWeights(pitch, -pitch, yaw), &eyes));
  // Up and down use the mean of both eyes: vertical angles of 4 and 6 give 5, so with a limit of
  // 60 the up weight is about 0.083 and the down weight 0.
  const float v = (a[1] + a[3]) * 0.5f;
  // Each pair splits one signed angle: the side it points to gets the quotient and the other side
  // 0. A positive horizontal angle counts as left.
  const std::array<float, 6> expected = {std::max(v / pitch, 0.0f),  std::max(-v / pitch, 0.0f),
                                         std::max(a[0] / yaw, 0.0f), std::max(-a[0] / yaw, 0.0f),
                                         std::max(a[2] / yaw, 0.0f), std::max(-a[2] / yaw, 0.0f)};
  const std::array<float, 6> found = weights();
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(found[i], expected[i], 1e-5f) << i;
  // A limit below the angle saturates at 1 on its side and 0 on the other.
  const float small = std::abs(a[0]) * 0.5f;
  ASSERT_TRUE(start(gazeWeights(pitch, -pitch, small), &eyes));
  const std::array<float, 6> saturated = weights();
  EXPECT_EQ(saturated[a[0] > 0 ? 2 : 3], 1.0f);
  EXPECT_EQ(saturated[a[0] > 0 ? 3 : 2], 0.0f);
}

TEST_F(FaceGazeNodeTest, EntityDataNodesFollowTheBlinkModelAndTheProviders) {
  ASSERT_TRUE(start(entityData("getBlinkValue", "float"), nullptr));
  EXPECT_EQ(read<float>(0), 0.0f) << "no entity";
  ASSERT_TRUE(start(entityData("areEyePosesProvided", "bool"), nullptr));
  EXPECT_EQ(read<bool>(0), false);
  ASSERT_TRUE(start(entityData("isFacePoseProvided", "bool"), nullptr));
  EXPECT_EQ(read<bool>(0), false);

  avatar::Entity& plain = create(kyxAvatar2EntityFeature_Animation);
  ASSERT_TRUE(start(entityData("getBlinkValue", "float"), &plain));
  EXPECT_EQ(read<float>(0), 0.0f) << "no legacy blink model";

  avatar::Entity& eyes = create(kyxAvatar2EntityFeature_LegacyFaceBehaviors);
  auto* legacy = eyes.getComponent<avatar::behavior::legacy::Component>();
  // The graph is started before the blink is triggered, so the node must fetch the value when
  // evaluated and not when built.
  ASSERT_TRUE(start(entityData("getBlinkValue", "float"), &eyes));
  legacy->blinkModel().triggerBlink();
  float blink = 0.0f;
  // Stops at the first step that gives a blink above 0, within 20 steps of 0.02 s.
  for (int i = 0; i < 20 && blink == 0.0f; ++i) {
    legacy->update(0.02f);
    blink = legacy->blinkValue();
  }
  ASSERT_GT(blink, 0.0f);
  // Exact equality holds because the component is not updated between blinkValue() and this read.
  EXPECT_EQ(read<float>(0), blink);

  for (const char* type : {"areEyePosesProvided", "isFacePoseProvided"}) {
    const bool eyePoses = std::string(type) == "areEyePosesProvided";
    // Started once per type; the provider then comes and goes without a refresh, so the node has
    // to ask for it in each evaluation.
    ASSERT_TRUE(start(entityData(type, "bool"), &plain));
    EXPECT_EQ(read<bool>(0), false) << type;
    eyePoses ? provideEyePoses(plain, true) : provideFacePose(plain, true);
    EXPECT_EQ(read<bool>(0), true) << type;
    eyePoses ? provideEyePoses(plain, false) : provideFacePose(plain, false);
    EXPECT_EQ(read<bool>(0), false) << type << " after the provider went";
  }
}

TEST_F(FaceGazeNodeTest, BeforeTheirLayersTheValueNodesPassThePoseAndPutOutZeros) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  // build() raises no refresh, so the mixer node has no layer yet. The frame can still be
  // evaluated, because the fixture feeds the pose pools through a behaviour of its own.
  ASSERT_TRUE(build(poseGraph(R"([{"type": "getDefaultPose", "name": "rest"}, {"type": "mixer_viseme", "name": "v"}])",
                              R"([["rest:outputPose", "v:input"], ["v:output", ":pose"],
                                  ["v:outputSpeakingBlend", ":speaking"]])",
                              R"({"name": "speaking", "type": "float"})"),
                    &entity));
  EXPECT_NE(step(), nullptr);
  EXPECT_TRUE(lastResult);
  // Output 0 is the pose; the outputs declared in addition start at 1.
  EXPECT_EQ(read<float>(1), 0.0f);

  ASSERT_TRUE(build(poseGraph(R"([{"type": "getDefaultPose", "name": "rest"},
                                  {"type": "mixer_eyePoseProvider", "name": "e"}])",
                              R"([["rest:outputPose", "e:input"], ["e:output", ":pose"],
                                  ["e:outputLeftGazePercentage", ":left"], ["e:outputRightGazePercentage", ":right"]])",
                              R"({"name": "left", "type": "vec2f"}, {"name": "right", "type": "vec2f"})"),
                    &entity));
  EXPECT_NE(step(), nullptr);
  EXPECT_EQ(read<Vec2f>(1), Vec2f(0.0f, 0.0f));
  EXPECT_EQ(read<Vec2f>(2), Vec2f(0.0f, 0.0f));
}

TEST_F(FaceGazeNodeTest, TheFaceNodesChainTheirValuesOnceTheirLayersExist) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  // The rig and the eye pose provider are set up before start(), whose refresh is when the layers
  // checked below come into being.
  resolveRig(entity);
  provideEyePoses(entity, true);
  // Eye poses into the gaze retargeting and fixer layers; visemes into the mood.
  ASSERT_TRUE(start(poseGraph(R"([{"type": "getDefaultPose", "name": "rest"},
                                  {"type": "mixer_eyePoseProvider", "name": "eyes"},
                                  {"type": "mixer_gazeRetargetingLayer", "name": "retarget"},
                                  {"type": "mixer_gazeFixerLayer", "name": "fixer"},
                                  {"type": "mixer_viseme", "name": "visemes"},
                                  {"type": "mixer_mood", "name": "mood"}])",
                              R"([["rest:outputPose", "eyes:input"], ["eyes:output", "retarget:input"],
                                  ["eyes:outputLeftGazePercentage", "retarget:inputLeftGazePercentage"],
                                  ["eyes:outputRightGazePercentage", "retarget:inputRightGazePercentage"],
                                  ["retarget:output", "fixer:input"],
                                  ["eyes:outputLeftGazePercentage", "fixer:inputLeftGazePercentage"],
                                  ["eyes:outputRightGazePercentage", "fixer:inputRightGazePercentage"],
                                  ["fixer:output", "visemes:input"], ["visemes:output", "mood:input"],
                                  ["visemes:outputSpeakingBlend", "mood:inputSpeakingBlend"],
                                  ["mood:output", ":pose"], ["eyes:outputLeftGazePercentage", ":left"]])",
                              R"({"name": "left", "type": "vec2f"})"),
                    &entity));
  for (const char* type :
       {"mixer_eyePoseProvider", "mixer_gazeRetargetingLayer", "mixer_gazeFixerLayer", "mixer_viseme"})
    EXPECT_NE(mixerState(type).layer, nullptr) << type;
  EXPECT_EQ(mixerState("mixer_gazeFixerLayer").layer->blendMode(), 0) << "the fixer is additive";
  EXPECT_EQ(mixerState("mixer_mood").layer, nullptr) << "no mood state machine is loaded";
  // This frame runs the whole chain, so the eye angles read from the layer below are those of an
  // evaluated pose.
  const PosePtr pose = step();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(lastResult);
  // The cast is unchecked and relies on the state belonging to the mixer_eyePoseProvider node, the
  // only one of that type in the graph.
  const auto* eyes =
      static_cast<const animation::EyePoseProviderLayer*>(mixerState("mixer_eyePoseProvider").layer.get());
  const std::array<float, 4> angles = eyes->getNormalizedEyeAngles();
  // Output 1 is "left", the left eye's pair, angles 0 and 1. The same output also feeds the
  // retargeting and fixer nodes.
  EXPECT_EQ(read<Vec2f>(1), Vec2f(angles[0], angles[1]));
}

TEST_F(FaceGazeNodeTest, TheGazeFixerWithoutInputAddsOntoAFreshAdditivePose) {
  avatar::Entity& entity = create(kyxAvatar2EntityFeature_Animation);
  resolveRig(entity);
  // The fixer's input is left unconnected, so the pose it puts out cannot come from another node.
  ASSERT_TRUE(start(
      poseGraph(R"([{"type": "mixer_gazeFixerLayer", "name": "fixer"}])", R"([["fixer:output", ":pose"]])"), &entity));
  const PosePtr pose = step();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(lastResult);
  // The flag has to be set on the result, since the pose holds offsets to be added to another pose
  // and not a full one.
  EXPECT_TRUE(pose->pose->additive);
}

}  // namespace
