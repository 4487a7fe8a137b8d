/*
 * Checks how one graph runs inside another. A "subGraph" node names its graph in the JSON and gets
 * its ports from it, while a "subGraphEvaluator" expects the graph through an input and reports an
 * error without one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/nodes/sub_graph_nodes.h"
#include "node_fixture.h"

namespace {

using namespace avatar::behavior;
using nodes_test::NodeFixture;

// "inner" sums its two Float inputs into its one output.
constexpr const char* kInner =
    R"({"type": "dataflow", "name": "inner", "inputs": [{"name": "x", "type": "float"}, {"name": "y", "type": "float"}],
        "outputs": [{"name": "sum", "type": "float"}],
        "nodes": [{"type": "floatSum", "name": "s", "inputsSize": 2}],
        "links": [[":x", "s:inputs[0]"], [":y", "s:inputs[1]"], ["s:output", ":sum"]]})";

// The unnamed main graph comes first and "inner" after it, where nodes refer to it by name.
std::string withInner(const std::string& nodes, const std::string& links) {
  return R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "out", "type": "float"}], "nodes": )" + nodes +
         R"(, "links": )" + links + "}, " + kInner + "]}";
}

class SubGraphNodesTest : public NodeFixture {};

TEST_F(SubGraphNodesTest, ASubGraphTakesItsPortsFromTheGraph) {
  ASSERT_TRUE(start(withInner(R"([{"type": "floatSource", "name": "a", "value": 2.0},
      {"type": "floatSource", "name": "b", "value": 3.0}, {"type": "subGraph", "name": "sub", "graph": "inner"}])",
                              R"([["a:output", "sub:inputs[0]"], ["b:output", "sub:inputs[1]"],
                                  ["sub:outputs[0]", ":out"]])")));
  EXPECT_EQ(read<float>(), 5.0f);
  // The cast relies on "sub" being third in the JSON list, after the two sources.
  const auto& node = static_cast<const SubGraphNode&>(*behavior->definition()->mainGraphDef()->nodes().at(2));
  ASSERT_EQ(node.inputs.size(), 2u);
  ASSERT_EQ(node.outputs.size(), 1u);
  EXPECT_EQ(node.inputs[1].dataType, dataTypeOf<float>);
  EXPECT_EQ(node.outputs[0].dataType, dataTypeOf<float>);

  // The same sub-graph with nothing linked to its inputs still evaluates, and the sum is 0.
  ASSERT_TRUE(start(withInner(R"([{"type": "subGraph", "name": "sub", "graph": "inner"}])",
                              R"([["sub:outputs[0]", ":out"]])")));
  EXPECT_EQ(read<float>(), 0.0f) << "unlinked inputs add nothing";
}

TEST_F(SubGraphNodesTest, AnEvaluatorChecksTheGraphItIsHanded) {
  ASSERT_TRUE(start(withInner(R"([{"type": "subGraphEvaluator", "name": "e", "outputsSize": 1}])",
                              R"([["e:outputs[0]", ":out"]])")));
  // Uses its own context because the test needs the list of errors after the evaluation. Turning
  // off logging keeps the expected error out of the log but still in that list.
  NodeEvalContext context(behavior, 0.1f);
  context.setLogErrors(false);
  float value = 0.0f;
  EXPECT_FALSE(behavior_test::readOutput(context, 0, &value));
  ASSERT_FALSE(context.errors().empty());
  EXPECT_EQ(context.errors().back().message, "Input graph is not connected");
}

}  // namespace
