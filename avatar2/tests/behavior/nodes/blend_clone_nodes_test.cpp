/*
 * Builds small dataflow graphs as JSON, evaluates them through the node fixture and checks the
 * blend and clone nodes by the values that come out. Float graphs are read straight from output 0
 * with a context that has no animation part, while pose graphs get their poses from the fixture's
 * animation context. The sources hold fixed values, so each expected number follows from the links
 * and the alpha alone. The last test checks which node type the lookups choose for a value type.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/data_type.h"
#include "behavior/node_type_families.h"
#include "behavior/node_type_registry.h"
#include "node_fixture.h"

namespace {

using namespace avatar::behavior;
using nodes_test::NodeFixture;
using nodes_test::PosePtr;

// A main graph with float output "out" (or pose outputs) over the nodes and links.
std::string floatGraph(const std::string& nodes, const std::string& links) {
  return R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "out", "type": "float"}], "nodes": )" + nodes +
         R"(, "links": )" + links + "}]}";
}

// std::to_string writes six decimals, so 0.5001 reaches the JSON as 0.500100 and stays above the
// 0.5 threshold.
std::string source(const std::string& name, float value) {
  return R"({"type": "floatSource", "name": ")" + name + R"(", "value": )" + std::to_string(value) + "}";
}

class BlendCloneNodesTest : public NodeFixture {
 protected:
  // A failed read gives nullopt, so a case can tell "no value" from a number. The start value -100
  // matches no expected result and would expose a read that succeeds without writing.
  std::optional<float> readFloat() {
    NodeEvalContext context(behavior, 0.1f);
    float value = -100.0f;
    if (!behavior_test::readOutput(context, 0, &value)) return std::nullopt;
    return value;
  }
};

TEST_F(BlendCloneNodesTest, FloatBlendsForwardAtTheEndsAndMixBetween) {
  struct Case {
    const char* what;
    const char* node;
    std::vector<const char*> linked;  // of "a" (2), "b" (6), "alpha"
    float alpha;
    std::optional<float> expected;
  };
  // With alpha 0.25 the mix is 2 + 0.25 * (6 - 2) = 3. Alpha beyond the ends gives the end value,
  // so 3.0 yields 6 and not 14. An unlinked input drops out instead of counting as zero: with b
  // alone the result is 6 even at alpha 0.25. blendToNearest still picks input0 at exactly 0.5.
  const std::vector<Case> cases = {
      {"alpha unlinked passes input0", "blendFloatNode", {"a", "b"}, 0.0f, 2.0f},
      {"a quarter", "blendFloatNode", {"a", "b", "alpha"}, 0.25f, 3.0f},
      {"only input1 readable", "blendFloatNode", {"b", "alpha"}, 0.25f, 6.0f},
      {"alpha 1 forwards input1", "blendFloatNode", {"b", "alpha"}, 1.0f, 6.0f},
      {"alpha beyond 1", "blendFloatNode", {"a", "b", "alpha"}, 3.0f, 6.0f},
      {"negative alpha", "blendFloatNode", {"a", "b", "alpha"}, -1.0f, 2.0f},
      {"nothing to blend", "blendFloatNode", {"alpha"}, 0.5f, std::nullopt},
      {"nearest at the threshold", "blendToNearest", {"a", "b", "alpha"}, 0.5f, 2.0f},
      {"nearest above the threshold", "blendToNearest", {"a", "b", "alpha"}, 0.5001f, 6.0f},
      {"nearest without alpha", "blendToNearest", {"a", "b"}, 0.0f, 2.0f},
  };
  for (const Case& each : cases) {
    // An empty node name before the colon addresses the graph's own output.
    std::string links = R"([["n:output", ":out"])";
    for (const char* input : each.linked) {
      const std::string port = std::string(input) == "a" ? "input0" : std::string(input) == "b" ? "input1" : "inputAlpha";
      links += R"(, [")" + std::string(input) + R"(:output", "n:)" + port + R"("])";
    }
    links += "]";
    // All three sources exist in every case; only the links decide what the node can read.
    ASSERT_TRUE(start(floatGraph("[" + source("a", 2.0f) + ", " + source("b", 6.0f) + ", " +
                                     source("alpha", each.alpha) + R"(, {"type": ")" + each.node +
                                     R"(", "name": "n"}])",
                                 links)))
        << each.what;
    EXPECT_EQ(readFloat(), each.expected) << each.what;
  }
}

TEST_F(BlendCloneNodesTest, PoseBlendsWorkOnInput0) {
  const std::string nodes = R"([{"type": "poseSource", "name": "a", "rootX": 2.0}, {"type": "poseSource", "name": "b",
      "rootX": 6.0}, {"type": "floatSource", "name": "alpha", "value": ALPHA}, {"type": "blendPoseNode", "name": "n"}])";
  struct Case {
    const char* alpha;
    float expected;
  };
  for (const Case& each : {Case{"0.0", 2.0f}, Case{"0.25", 3.0f}, Case{"1.0", 6.0f}}) {
    std::string withAlpha = nodes;
    // The search is case sensitive, so it passes over the node name "alpha" and hits the
    // five-letter placeholder.
    withAlpha.replace(withAlpha.find("ALPHA"), 5, each.alpha);
    ASSERT_TRUE(start(nodes_test::behaviourJson(withAlpha, R"([["a:output", "n:input0"], ["b:output", "n:input1"],
        ["alpha:output", "n:inputAlpha"], ["n:output", ":pose"]])")));
    EXPECT_NEAR(rootX(step(0.1f)), each.expected, 1e-5f) << each.alpha;
  }
}

TEST_F(BlendCloneNodesTest, ClonesHandOutDistinctEqualPoses) {
  // The middle clone is linked as output2[1] and its neighbours through clonedOutputs, so both
  // port names have to resolve, and element 1 must not share a pose with elements 0 and 2.
  const std::string json = R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "f", "type": "pose"},
      {"name": "c0", "type": "pose"}, {"name": "c1", "type": "pose"}, {"name": "c2", "type": "pose"}],
      "nodes": [{"type": "poseSource", "name": "p", "rootX": 3.0}, {"type": "clonePose", "name": "c"}],
      "links": [["p:output", "c:input"], ["c:output1", ":f"], ["c:clonedOutputs[0]", ":c0"],
                ["c:output2[1]", ":c1"], ["c:clonedOutputs[2]", ":c2"]]}]})";
  ASSERT_TRUE(start(json));
  for (bool withAnimation : {true, false}) {
    NodeEvalContext context(behavior, 0.1f);
    if (withAnimation) context.setEvalSubContext<EvalSubContexts::Animation>(animation.get());
    // Holding all four poses until the count is done keeps their addresses comparable: a pose
    // released early could be reused for the next output and look like a shared one.
    std::vector<PosePtr> poses(4);
    std::set<const BehaviorPose*> distinct;
    for (std::int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(behavior_test::readOutput(context, i, &poses[static_cast<std::size_t>(i)]), withAnimation) << i;
      distinct.insert(poses[static_cast<std::size_t>(i)].get());
    }
    if (!withAnimation) {
      EXPECT_EQ(poses[0], nullptr) << "the source gives no pose without the animation context";
      continue;
    }
    EXPECT_EQ(distinct.size(), 4u);
    for (const PosePtr& pose : poses) EXPECT_NEAR(rootX(pose), 3.0f, 1e-6f);
  }
}

TEST_F(BlendCloneNodesTest, TheLookupsFollowTheValueType) {
  // The lookups must return the very registry entry, hence the pointer comparison. An integer
  // cannot be mixed and gets the nearest blend, and float has no clone type at all.
  EXPECT_EQ(findBlendNodeType(dataTypeOf<float>), findNodeType("blendFloatNode"));
  EXPECT_EQ(findBlendNodeType(dataTypeOf<PosePtr>), findNodeType("blendPoseNode"));
  EXPECT_EQ(findBlendNodeType(dataTypeOf<std::int32_t>), findNodeType("blendToNearest"));
  EXPECT_EQ(findCloneNodeType(dataTypeOf<PosePtr>), findNodeType("clonePose"));
  EXPECT_EQ(findCloneNodeType(dataTypeOf<float>), nullptr);
}

}  // namespace
