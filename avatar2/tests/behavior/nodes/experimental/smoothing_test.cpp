/*
 * Tests smoothDamp as a plain function, then the nodes that carry a value from one frame to the
 * next: smoothDampFloat with its velocity and the sampleAndHold types with their latched value.
 * The node tests start a small graph and call read repeatedly, where each read evaluates a frame,
 * so the order of reads and changes to source values is part of what is tested. The last test puts
 * a hold node inside a state machine to see what it does during a transition.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/dataflow_graph_def.h"
#include "behavior/string_ids.h"
#include "behavior/value_types.h"
#include "behavior/nodes/experimental/smooth_damp_node.h"
#include "behavior/nodes/const_nodes.h"
#include "experimental_fixture.h"

namespace {

using namespace avatar::behavior;
using nodes_test::graphJson;

class SmoothingTest : public experimental_test::ExperimentalFixture {
 protected:
  // Finds the first node of exactly this class in the named graph, or null. Comparing typeid
  // leaves out derived classes and makes the static_cast valid.
  template <typename Node>
  Node* nodeIn(const char* graph) const {
    for (const auto& each : behavior->definition()->graphDefs().at(getStringId(graph))->nodes())
      if (typeid(*each) == typeid(Node)) return static_cast<Node*>(each.get());
    return nullptr;
  }
};

TEST(SmoothDamp, OneSpringStep) {
  struct Case {
    const char* what;
    float source, target, velocity, smoothTime, maxGradient, dt;
    float output, newVelocity;
  };
  const float largest = std::numeric_limits<float>::max();
  // In the clamped row the distance of 10 is cut to smoothTime x maxGradient = 1, so output and
  // velocity are a tenth of the unclamped row: 0.132066 against 1.320660. In the overshoot row a
  // velocity of 100 would carry 9.9 past 10 within the step, so the result is pinned to the target
  // and the velocity dropped.
  const std::vector<Case> cases = {
      {"dt 0 keeps the velocity and gives the source", 3.0f, 10.0f, 2.0f, 1.0f, largest, 0.0f, 3.0f, 2.0f},
      {"the change is clamped to smoothTime x maxGradientLength", 0.0f, 10.0f, 0.0f, 1.0f, 1.0f, 0.1f, 0.132066f,
       2.104263f},
      {"unclamped with the default gradient", 0.0f, 10.0f, 0.0f, 1.0f, largest, 0.1f, 1.320660f, 21.04263f},
      {"an overshoot stops at the target with no velocity", 9.9f, 10.0f, 100.0f, 1.0f, largest, 0.1f, 10.0f, 0.0f},
      {"a smooth time of 0 gives the target at once", 1.0f, 4.0f, 3.0f, 0.0f, largest, 0.1f, 4.0f, 0.0f},
  };
  for (const Case& c : cases) {
    // The velocity is both input and output of the call, so it is copied out of the const row
    // first.
    float velocity = c.velocity;
    EXPECT_NEAR(smoothDamp(c.source, c.target, velocity, c.smoothTime, c.maxGradient, c.dt), c.output, 1e-4f) << c.what;
    EXPECT_NEAR(velocity, c.newVelocity, 1e-3f) << c.what;
  }
  Vec3f velocity;
  // The offset has length 10 and lies along z alone, so clamping its length to 1 must give the
  // same number as the clamped scalar row, and x must stay exactly 0.
  const Vec3f moved = smoothDamp(Vec3f(0, 0, 0), Vec3f(0, 0, 10), velocity, 1.0f, 1.0f, 0.1f);
  EXPECT_NEAR(moved.z, 0.132066f, 1e-4f) << "vectors clamp by their length";
  EXPECT_EQ(moved.x, 0.0f);
}

TEST_F(SmoothingTest, TheNodeKeepsItsVelocityBetweenFrames) {
  ASSERT_TRUE(start(graphJson(R"({"name": "out", "type": "float"})",
                              "[" + node("floatSource", "t", R"("value": 10.0)") + ", " + node("smoothDampFloat", "s") +
                                  "]",
                              R"([["t:output", "s:targetValue"], ["s:outputValue", ":out"]])")));
  // Matches the unclamped row above, a step from 0 towards 10 with dt 0.1. A failed read turns
  // into -1 and fails the comparison instead of dereferencing an empty optional.
  EXPECT_NEAR(read<float>().value_or(-1.0f), 1.320660f, 1e-4f);
  EXPECT_GT(*mainState<SmoothDampNode<float>>(), 0.0f) << "the velocity stays in the graph's state";
  // The source input is unlinked and doesn't follow the output. Without a stored velocity the
  // second frame would repeat 1.320660 exactly, so a larger value proves the state was kept.
  EXPECT_GT(read<float>().value_or(-1.0f), 1.320660f) << "the source stays 0, the velocity carries on";
}

TEST_F(SmoothingTest, SampleAndHoldLatchesWhileHoldIsTrue) {
  ASSERT_TRUE(start(graphJson(R"({"name": "out", "type": "float"})",
                              "[" + node("floatSource", "in", R"("value": 1.0)") + ", " +
                                  node("constBool", "h", R"("value": true)") + ", " + node("sampleAndHoldFloat", "s") +
                                  "]",
                              R"([["in:output", "s:inputValue"], ["h:outputValue", "s:hold"],
                                  ["s:outputValue", ":out"]])")));
  // The running nodes' values are edited directly because starting again would discard the latch
  // under test.
  auto* input = mainNode<behavior_test::FloatSourceNode>();
  auto* hold = mainNode<ConstValueNode<bool>>();
  ASSERT_NE(input, nullptr);
  ASSERT_NE(hold, nullptr);
  // Comparing the optional itself with a number also fails when the read gave nothing.
  EXPECT_EQ(read<float>(), 1.0f) << "latched at the first evaluation with hold";
  input->value = 2.0f;
  EXPECT_EQ(read<float>(), 1.0f) << "held";
  hold->value = false;
  EXPECT_EQ(read<float>(), 2.0f) << "passes through without hold";
  // Both changes come before the next read, so the node sees hold turn true together with the new
  // input. It has to latch 3, not return the old latch 1 or the last value passed, 2.
  hold->value = true;
  input->value = 3.0f;
  EXPECT_EQ(read<float>(), 3.0f) << "re-latched";
}

// An unlinked transform input is not the identity transform: its rotation is the identity, but its
// scale is 0, and the hold keeps it that way.
TEST_F(SmoothingTest, SampleAndHoldOfAnUnlinkedTransformHoldsZeroScale) {
  ASSERT_TRUE(start(graphJson(R"({"name": "out", "type": "transform"})",
                              "[" + node("constBool", "h", R"("value": true)") + ", " +
                                  node("sampleAndHoldTransform", "s") + "]",
                              R"([["h:outputValue", "s:hold"], ["s:outputValue", ":out"]])")));
  const std::optional<math::Transform> held = read<math::Transform>();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(held->translation.x, 0.0f);
  EXPECT_EQ(held->scale.x, 0.0f);
  EXPECT_EQ(held->scale.z, 0.0f);
}

TEST_F(SmoothingTest, SampleAndHoldPassesThroughInAStateBeingLeft) {
  // The state machine and both state graphs declare the same output port, so the text is shared
  // among the three.
  const std::string ports = R"("outputs": [{"name": "value", "type": "float"}])";
  ASSERT_TRUE(start(R"({"graphs": [{"type": "stateMachine", "startingState": "a", )" + ports +
                    R"(, "states": [{"name": "a", "graph": "ga"}, {"name": "b", "graph": "gb"}],
          "transitions": [{"from": "a", "to": "b", "event": "go", "blendTimeSec": 1}]},
        {"type": "dataflow", "name": "ga", )" + ports + R"(, "nodes": [)" +
                    node("floatSource", "in", R"("value": 1.0)") + ", " + node("constBool", "h", R"("value": true)") +
                    ", " + node("sampleAndHoldFloat", "s") + R"(],
          "links": [["in:output", "s:inputValue"], ["h:outputValue", "s:hold"], ["s:outputValue", ":value"]]},
        {"type": "dataflow", "name": "gb", )" + ports + R"(, "nodes": [)" +
                    node("floatSource", "far", R"("value": 100.0)") + R"(], "links": [["far:output", ":value"]]}]})"));
  // This read makes the hold node latch 1, which the change to the source below must not disturb
  // while state "a" is running.
  EXPECT_EQ(read<float>(), 1.0f);
  nodeIn<behavior_test::FloatSourceNode>("ga")->value = 2.0f;
  EXPECT_EQ(read<float>(), 1.0f) << "held in the running state";
  behavior->handle(events::Event(registerEvent("go")));
  // The transition lasts one second, so a step of half a second lands in the middle, where both
  // states count equally.
  readDelta = 0.5f;
  // Passing the input through gives (2 + 100) / 2 = 51; a value still held at 1 would give 50.5,
  // well outside the tolerance.
  EXPECT_NEAR(read<float>().value_or(-1.0f), (2.0f + 100.0f) / 2.0f, 1e-4f)
      << "the state being left passes its input through";
}

}  // namespace
