/*
 * Runs animation state machines inside behaviour graphs and checks the poses they give step by
 * step. Each graph stands for a state by the root x of its pose, so one number tells which state
 * runs or how far a blend has come. The first and last tests wrap a JSON machine and its state
 * graphs in a main graph, step time forward and let events cause the transitions. The middle test
 * starts a machine as the main graph itself and inspects the dataflow graph built around it.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/node_ref.h"
#include "behavior/node_type.h"
#include "node_fixture.h"

namespace {

using namespace avatar::behavior;
using nodes_test::behaviourJson;
using nodes_test::NodeFixture;
using nodes_test::PosePtr;

// A dataflow graph with one pose output fed by a "poseSource" at the given x.
std::string posedGraph(const std::string& name, float rootX) {
  // A link end with nothing before the colon, as in ":pose", names a port of the graph itself and
  // not of a node.
  return R"({"type": "dataflow", "name": ")" + name + R"(", "outputs": [{"name": "pose", "type": "pose"}],
             "nodes": [{"type": "poseSource", "name": "p", "rootX": )" +
         std::to_string(rootX) + R"(}], "links": [["p:output", ":pose"]]})";
}

// The main graph runs the state machine "machine" through an "animStateMachine" node.
std::string machineBehaviour(const std::string& machineAndGraphs) {
  // The machine's JSON must carry the name "machine", and callers join it to its state graphs with
  // ", " so that the text fits into the list of graphs.
  return behaviourJson(R"([{"type": "animStateMachine", "name": "m", "stateMachine": "machine"}])",
                       R"([["m:output", ":pose"]])", machineAndGraphs);
}

class StateMachineWrapperTest : public NodeFixture {
 protected:
  // Registers the name on each call, so a test can send an event that no graph mentions.
  void send(std::string_view event) { behavior->handle(events::Event(registerEvent(event))); }
};

TEST_F(StateMachineWrapperTest, AJsonMachineCrossFadesTwoPoseGraphsOnAnEvent) {
  registerEvent("go");
  registerEvent("back");
  ASSERT_TRUE(start(machineBehaviour(
      R"({"type": "stateMachine", "name": "machine", "startingState": "idle",
          "outputs": [{"name": "pose", "type": "pose"}],
          "states": [{"name": "idle", "graph": "idleGraph"}, {"name": "walk", "graph": "walkGraph"}],
          "transitions": [{"from": "idle", "to": "walk", "event": "go", "blendTimeSec": 0.5},
                          {"from": "walk", "to": "idle", "event": "back", "blendTimeSec": 0}]}, )" +
      posedGraph("idleGraph", 1.0f) + ", " + posedGraph("walkGraph", 3.0f))));
  // Time alone moves nothing: two steps without an event leave the machine in "idle" at x = 1.
  EXPECT_NEAR(rootX(step(0.2f)), 1.0f, 1e-5f) << "the starting state alone";
  EXPECT_NEAR(rootX(step(0.2f)), 1.0f, 1e-5f);
  // The pose is mixed from both graphs, 1 + (3 - 1) * 0.4 = 1.8 and then 1 + (3 - 1) * 0.8 = 2.6.
  // The third step reaches 0.6 s, past the blend time, so only "walk" counts.
  send("go");
  // 0.5 s at 0.2 s a step: 0.4 and 0.8 of the way, then the new state alone.
  for (const float expected : {1.8f, 2.6f, 3.0f, 3.0f}) EXPECT_NEAR(rootX(step(0.2f)), expected, 1e-5f);
  send("back");
  EXPECT_NEAR(rootX(step(0.2f)), 1.0f, 1e-5f) << "a zero blend switches at once";
  send("unknown");
  EXPECT_NEAR(rootX(step(0.2f)), 1.0f, 1e-5f) << "an event without a transition changes nothing";
}

// The wrapper of a machine with a pose and a float input and output: one clone node for
// the pose input (no clone type for float), one blend node per output, named by index.
TEST_F(StateMachineWrapperTest, TheWrapperClonesAndBlendsByIndexAndFeedsOtherInputsStraight) {
  // The machine and its state graph declare the same ports in the same order, since the wrapper
  // matches them by index: 0 is the pose, 1 the float.
  const std::string ports = R"("inputs": [{"name": "base", "type": "pose"}, {"name": "weight", "type": "float"}],
                              "outputs": [{"name": "pose", "type": "pose"}, {"name": "value", "type": "float"}])";
  ASSERT_TRUE(start(R"({"graphs": [{"type": "stateMachine", "startingState": "a", )" + ports +
                    R"(, "states": [{"name": "a", "graph": "ga"}], "transitions": []},
        {"type": "dataflow", "name": "ga", )" + ports +
                    R"(, "nodes": [], "links": [[":base", ":pose"], [":weight", ":value"]]}]})"));
  // The main graph of a machine is a dataflow graph, which is what lets the test list its nodes
  // and links.
  const DataflowGraphDef& wrapper = *behavior->mainGraph()->definition();
  // Keeps the order of the wrapper's nodes, so a position in this list is also the node's index.
  std::vector<std::string> names;
  for (StringTable::Id id : wrapper.nodeNames()) names.emplace_back(stringOf(id));
  for (const char* expected : {"stateMachineNode", "firstSubGraph", "secondSubGraph", "cloneNode_0", "blendNode_0",
                               "blendNode_1"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  EXPECT_EQ(std::find(names.begin(), names.end(), "cloneNode_1"), names.end()) << "float has no clone node";

  // Takes only names that are in the list, because the position found is used as an index without
  // a check.
  const auto node = [&](const char* name) -> NodeInstance& {
    const auto at = std::find(names.begin(), names.end(), name);
    return *wrapper.nodes()[static_cast<std::size_t>(at - names.begin())];
  };
  // Gives the node that feeds one element of a sub-graph's "inputs", or null when that element has
  // no link.
  const auto sourceOf = [&](const char* subGraph, std::int32_t element) {
    const NodeRef view(node(subGraph));
    const InputLinkView link = view.inputLink(view.findInput("inputs"), element);
    return link ? link.link->sourceNode : nullptr;
  };
  // Both sub-graphs read the pose from the same clone node, so either state can use the one
  // incoming pose.
  EXPECT_EQ(sourceOf("firstSubGraph", 0), &node("cloneNode_0"));
  EXPECT_EQ(sourceOf("secondSubGraph", 0), &node("cloneNode_0"));
  for (const char* subGraph : {"firstSubGraph", "secondSubGraph"}) {
    // The float at index 1 comes directly from the wrapper's own input node.
    const NodeInstance* straight = sourceOf(subGraph, 1);
    ASSERT_NE(straight, nullptr) << subGraph;
    EXPECT_EQ(straight->nodeType()->name, "graphInput") << subGraph;
  }
  EXPECT_EQ(node("blendNode_0").nodeType()->name, "blendPoseNode");
  EXPECT_EQ(node("blendNode_1").nodeType()->name, "blendFloatNode");
}

// "animationFinished" starts a zero-blend transition while the finishing clip's state
// graph is being evaluated: the pass keeps that graph alive until it ends.
TEST_F(StateMachineWrapperTest, AFinishedClipLeavesItsStateAtOnceWithoutFreeingTheRunningGraph) {
  addClip("walk", 11, false);
  ASSERT_TRUE(start(machineBehaviour(
      R"({"type": "stateMachine", "name": "machine", "startingState": "play",
          "outputs": [{"name": "pose", "type": "pose"}],
          "states": [{"name": "play", "graph": "playGraph"}, {"name": "rest", "graph": "restGraph"}],
          "transitions": [{"from": "play", "to": "rest", "event": "animationFinished", "blendTimeSec": 0}]},
         {"type": "dataflow", "name": "playGraph", "outputs": [{"name": "pose", "type": "pose"}],
          "nodes": [{"type": "sampleAnimClip", "name": "s", "clip": "walk"}], "links": [["s:outputPose", ":pose"]]}, )" +
      posedGraph("restGraph", 7.0f))));
  // Half a second in, the root is at 5. The next step of 0.8 s runs past the clip's end, where the
  // root stays at 10.
  EXPECT_NEAR(rootX(step(0.5f)), 5.0f, 1e-4f);
  const PosePtr finishing = step(0.8f);
  ASSERT_TRUE(lastResult);
  EXPECT_NEAR(rootX(finishing), 10.0f, 1e-4f) << "the pass that finished the clip still delivers its pose";
  EXPECT_NEAR(rootX(step(0.1f)), 7.0f, 1e-5f) << "the next pass runs the new state";
}

}  // namespace
