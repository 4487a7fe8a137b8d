/*
 * Runs small animation graphs built around one layering, blending or masking node and checks the
 * pose that comes out. Pose sources or a sampled clip feed the node through links, and its result
 * goes to graph output 0. A call to start must succeed before step, which evaluates that output
 * and leaves its success in lastResult. Most checks compare the root's x, where -1 stands for a
 * null pose or a root the pose does not set.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "node_fixture.h"

namespace {

using nodes_test::behaviourJson;
using nodes_test::NodeFixture;
using nodes_test::PosePtr;

class LayerNodesTest : public NodeFixture {
 protected:
  // std::to_string prints six decimals, so weights such as 0.000005 and -0.00002 still reach the
  // JSON as nonzero numbers.
  static std::string source(const std::string& name, float rootX) {
    return R"({"type": "poseSource", "name": ")" + name + R"(", "rootX": )" + std::to_string(rootX) + "}";
  }
  static std::string value(const std::string& name, float value) {
    return R"({"type": "floatSource", "name": ")" + name + R"(", "value": )" + std::to_string(value) + "}";
  }
};

TEST_F(LayerNodesTest, LayersStackFromTheBottomUp) {
  // Layer "top" is element 0, "bottom" element 1: the bottom one is laid first.
  const std::string layers =
      R"({"type": "layerPoses", "name": "l", "layers": [{"name": "top"}, {"name": "bottom"}]})";
  struct Case {
    const char* what;
    float topWeight;
    float expected;
  };
  // The mix is 2 + (4 - 2) * topWeight, so 0.5 gives 3 and -0.00002 gives 1.99996, which lies
  // outside the tolerance around 2. The bottom layer's weight of 0.3 does not scale its 2, as
  // nothing lies beneath to mix with.
  const std::vector<Case> cases = {
      {"the empty base takes the bottom whole, the top mixes by weight", 0.5f, 3.0f},
      {"a weight within the dead zone is skipped", 0.000005f, 2.0f},
      {"a small negative weight is used", -0.00002f, 2.0f - 2.0f * 0.00002f},
      {"a full weight", 1.0f, 4.0f},
  };
  for (const Case& each : cases) {
    ASSERT_TRUE(start(behaviourJson(
        "[" + layers + ", " + source("a", 4.0f) + ", " + source("b", 2.0f) + ", " + value("wa", each.topWeight) +
            ", " + value("wb", 0.3f) + "]",
        R"([["a:output", "l.layers[top]:inputPose"], ["wa:output", "l.layers[top]:inputWeight"],
            ["b:output", "l.layers[bottom]:inputPose"], ["wb:output", "l.layers[bottom]:inputWeight"],
            ["l:outputPose", ":pose"]])")))
        << each.what;
    PosePtr pose = step(0.1f);
    ASSERT_TRUE(lastResult) << each.what;
    EXPECT_NEAR(rootX(pose), each.expected, 1e-5f) << each.what;
  }

  // With no layers the node still succeeds, giving a non-additive pose whose root is unset.
  ASSERT_TRUE(start(behaviourJson(R"([{"type": "layerPoses", "name": "l"}])", R"([["l:outputPose", ":pose"]])")));
  PosePtr empty = step(0.1f);
  ASSERT_TRUE(lastResult) << "no layers";
  EXPECT_EQ(rootX(empty), -1.0f);
  EXPECT_FALSE(empty->pose->additive);
  EXPECT_EQ(step(0.1f, false), nullptr);
  EXPECT_FALSE(lastResult) << "without an animation context";
}

TEST_F(LayerNodesTest, AnAdditiveLayerOverABaseFilledFromTheDefaultPose) {
  // An additive clip moving joint "c" by x = 1, over a base that sets only the root.
  animation::ClipBuilder builder("lift", resolver->hierarchy, true, false, 0.1f);
  animation::Pose frame(resolver->hierarchy);
  frame.makeAdditiveIdentity();
  frame.jointTransforms[3].translation.x = 1.0f;
  // The mask leaves the root out, so the base's root x of 2 must come through the additive layer
  // unchanged.
  animation::PoseMask onlyC(std::vector<std::uint8_t>{0, 0, 0, 1}, std::vector<std::uint8_t>{0, 0});
  builder.setMask(onlyC);
  builder.addFrame(frame);
  builder.addFrame(frame);
  resolver->clips["lift"] = builder.build();
  const float restX = resolver->hierarchy->defaultPose->jointTransforms[3].translation.x;
  for (bool fill : {true, false}) {
    ASSERT_TRUE(start(behaviourJson(
        R"([{"type": "layerPoses", "name": "l", "fillAdditiveBaseWithDefault": )" + std::string(fill ? "true" : "false") +
            R"(, "layers": [{"name": "add"}, {"name": "base"}]},
            {"type": "sampleAnimClip", "name": "s", "clip": "lift"}, )" + source("b", 2.0f) + "]",
        R"([["s:outputPose", "l.layers[add]:inputPose"], ["b:output", "l.layers[base]:inputPose"],
            ["l:outputPose", ":pose"]])")));
    PosePtr pose = step(0.0f);
    ASSERT_TRUE(lastResult);
    EXPECT_NEAR(rootX(pose), 2.0f, 1e-5f);
    // With the fill on, joint 3 starts from its default value before the clip adds 1, hence restX
    // + 1. With it off, that joint is not checked.
    if (fill) {
      ASSERT_EQ(pose->pose->setMask.jointMask[3], 1);
      EXPECT_NEAR(pose->pose->jointTransforms[3].translation.x, restX + 1.0f, 1e-5f);
    }
    // Neither layer sets joint 1, so the fill must not mark the whole pose as set.
    EXPECT_EQ(pose->pose->setMask.jointMask[1], 0) << "entries the layer does not set stay unset";
  }
}

TEST_F(LayerNodesTest, TheBlendSpacePicksOrBlendsTheBracketingPoses) {
  struct Case {
    float axis;
    float expected;
  };
  // The elements are out of axis order and 1.0 occurs twice; the earlier pose (11) must win over
  // the later one (21). At 1.5 the result is 11 + 0.5 * (12 - 11) = 11.5, where the later pose
  // would give 16.5. Axis values outside 0 to 2 take the end pose: 3 gives 12 and -1 gives 10.
  const std::vector<Case> cases = {{1.000005f, 11.0f}, {1.5f, 11.5f}, {3.0f, 12.0f}, {-1.0f, 10.0f}, {0.25f, 10.25f}};
  for (const Case& each : cases) {
    ASSERT_TRUE(start(behaviourJson(
        R"([{"type": "oneDimensionalBlendSpace", "name": "b", "poseInputs": [{"axisValue": 2.0}, {"axisValue": 1.0},
            {"axisValue": 0.0}, {"axisValue": 1.0}]}, )" +
            source("p2", 12.0f) + ", " + source("p1", 11.0f) + ", " + source("p0", 10.0f) + ", " +
            source("late", 21.0f) + ", " + value("x", each.axis) + "]",
        R"([["p2:output", "b.poseInputs[0]:inputPose"], ["p1:output", "b.poseInputs[1]:inputPose"],
            ["p0:output", "b.poseInputs[2]:inputPose"], ["late:output", "b.poseInputs[3]:inputPose"],
            ["x:output", "b:inputAxis"], ["b:outputPose", ":pose"]])")))
        << each.axis;
    PosePtr pose = step(0.1f);
    ASSERT_TRUE(lastResult) << each.axis;
    EXPECT_NEAR(rootX(pose), each.expected, 1e-4f) << each.axis;
  }
  ASSERT_TRUE(start(behaviourJson(R"([{"type": "oneDimensionalBlendSpace", "name": "b", "poseInputs": [{}]}])",
                                  R"([["b:outputPose", ":pose"]])")));
  PosePtr empty = step(0.1f);
  ASSERT_TRUE(lastResult) << "no linked element gives a fresh pose";
  EXPECT_EQ(rootX(empty), -1.0f);
}

TEST_F(LayerNodesTest, AMaskKeepsTheNamedEntries) {
  addClip("walk", 3);
  struct Case {
    const char* properties;
    std::vector<std::uint8_t> joints;
    std::vector<std::uint8_t> floats;
  };
  // Joint "a" is entry 1. Unknown names are ignored, case matters, and an omitted list names
  // nothing, which is why the inverted case keeps both float channels.
  const std::vector<Case> cases = {
      {R"("jointNames": ["a", "nobody"], "floatNames": ["f1"])", {0, 1, 0, 0}, {0, 1}},
      {R"("jointNames": ["a"], "invert": true)", {1, 0, 1, 1}, {1, 1}},
      {R"("jointNames": ["A"])", {0, 0, 0, 0}, {0, 0}},
  };
  for (const Case& each : cases) {
    ASSERT_TRUE(start(behaviourJson(R"([{"type": "sampleAnimClip", "name": "s", "clip": "walk"},
                                        {"type": "mask", "name": "m", )" + std::string(each.properties) + "}]",
                                    R"([["s:outputPose", "m:inputPose"], ["m:outputPose", ":pose"]])")))
        << each.properties;
    PosePtr pose = step(0.1f);
    ASSERT_TRUE(lastResult);
    EXPECT_EQ(pose->pose->setMask.jointMask, each.joints) << each.properties;
    EXPECT_EQ(pose->pose->setMask.floatMask, each.floats) << each.properties;
  }
}

}  // namespace
