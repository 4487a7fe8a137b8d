/*
 * Checks what a dataflow graph works out from its node list: value slots for outputs, the layout
 * of node states, and the lookup of ports and nodes. Building the DataflowGraphDef writes slot
 * indices and state offsets back into the nodes. Consumer counts therefore have to be set before
 * the graph is built, and the results read after it.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/DataflowGraphDef.h"
#include "behavior/NodeRef.h"
#include "behavior/NodeTypeRegistry.h"
#include "behavior_fixture.h"
#include "test_nodes.h"

namespace {

using namespace avatar::behavior;

// The type's own destroy is the deleter, to match its create. The type name has to be registered
// already.
std::shared_ptr<NodeInstance> make(const char* typeName) {
  const NodeType* type = findNodeType(typeName);
  std::shared_ptr<NodeInstance> node(type->create(), type->destroy);
  node->setNodeType(type);
  return node;
}

std::shared_ptr<DataflowGraphDef> defOf(std::vector<std::shared_ptr<NodeInstance>> nodes) {
  // One name per node, counted before the list is moved away.
  std::vector<StringTable::Id> names(nodes.size(), 0);
  return std::make_shared<DataflowGraphDef>(nullptr, std::move(nodes), std::move(names), std::vector<GraphInput>{},
                                            std::vector<GraphOutput>{});
}

class GraphDefTest : public behavior_test::BehaviorTest {};

TEST_F(GraphDefTest, OnlyNodesReadMoreThanOnceGetSlots) {
  auto twice = make("floatSum");
  auto eachOnce = make("floatSum");
  auto once = make("floatSource");
  auto& twiceNode = static_cast<behavior_test::FloatSumNode&>(*twice);
  auto& eachOnceNode = static_cast<behavior_test::FloatSumNode&>(*eachOnce);
  auto& onceNode = static_cast<behavior_test::FloatSourceNode&>(*once);
  twiceNode.output.consumerCount = 2;  // the second output is unconnected and is numbered too
  eachOnceNode.output.consumerCount = 1;
  eachOnceNode.spare.consumerCount = 1;
  onceNode.output.consumerCount = 1;
  const auto def = defOf({twice, eachOnce, once});
  // Reads are summed over a node's outputs. The first sum has 2 on one output and the second 1 +
  // 1, so both number all their outputs, 0 to 3 in node order. The source has a single read and
  // keeps -1.
  EXPECT_EQ(twiceNode.output.slotIndex, 0);
  EXPECT_EQ(twiceNode.spare.slotIndex, 1);
  EXPECT_EQ(eachOnceNode.output.slotIndex, 2);
  EXPECT_EQ(eachOnceNode.spare.slotIndex, 3);
  EXPECT_EQ(onceNode.output.slotIndex, -1);
  EXPECT_EQ(def->linkValueCount(), 4);
  EXPECT_EQ(def->stateSize(), 0);
  EXPECT_TRUE(def->statefulNodes().empty());
}

TEST_F(GraphDefTest, StatesAreLaidOutAtTheirAlignments) {
  auto a = make("state4");
  auto b = make("state16");
  auto c = make("state8");
  const auto def = defOf({a, make("floatSource"), b, c});
  EXPECT_EQ(*a->stateOffset(), 0);
  // The first state starts at 0, and the next offset aligned to 16 is 16. The third starts at 32
  // and ends at 40, and that total is not rounded up to 16. The source in between takes no room.
  EXPECT_EQ(*b->stateOffset(), 16);
  EXPECT_EQ(*c->stateOffset(), 32);
  EXPECT_EQ(def->stateSize(), 40);
  EXPECT_EQ(def->statefulNodes(), (std::vector<std::shared_ptr<NodeInstance>>{a, b, c}));
  EXPECT_EQ(make("floatSource")->stateOffset(), nullptr);
}

TEST_F(GraphDefTest, PortsAndNodesAreFoundByExactName) {
  std::vector<GraphInput> inputs(2);
  inputs[0].name = "speed";
  inputs[1].name = "pose";
  std::vector<GraphOutput> outputs(1);
  outputs[0].name = "result";
  auto source = make("floatSource");
  auto sum = make("floatSum");
  const DataflowGraphDef def(nullptr, {source, sum}, {0, 0}, inputs, outputs);
  EXPECT_EQ(def.findInputIndex("pose"), 1);
  EXPECT_EQ(def.findInputIndex("Speed"), -1);
  EXPECT_EQ(def.findOutputIndex("result"), 0);
  EXPECT_EQ(def.findOutputIndex("missing"), -1);
  // No node here has the type "state4", so that name adds nothing to the result.
  EXPECT_EQ(def.findNodesByTypeNames({"floatSum", "state4"}), (std::vector<std::shared_ptr<NodeInstance>>{sum}));
  EXPECT_EQ(def.indexOfNode(sum.get()), 1);
  EXPECT_EQ(def.indexOfNode(nullptr), -1);
}

}  // namespace
