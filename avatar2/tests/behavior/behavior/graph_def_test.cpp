/*
 * Builds graph definitions by hand from registered node types and checks what constructing a
 * DataflowGraphDef works out. The constructor writes its results into the nodes and links
 * themselves: slot numbers for cached outputs, offsets for node state, and the type under which a
 * link may be read directly. The tests therefore set consumer counts and links first, then
 * construct the definition, and only then look at the nodes. The last test covers the lookups by
 * name, type and pointer.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/data_type.h"
#include "behavior/dataflow_graph_def.h"
#include "behavior/node_ref.h"
#include "behavior/node_type_registry.h"
#include "behavior_fixture.h"
#include "test_nodes.h"

namespace {

using namespace avatar::behavior;

// The type's own destroy function is the deleter, so a node is freed by the counterpart of what
// created it. setNodeType is called here because no builder does it, and the link helper below
// reads nodeType(). The name must be a registered type, as the result of the lookup is used at
// once.
std::shared_ptr<NodeInstance> make(const char* typeName) {
  const NodeType* type = findNodeType(typeName);
  std::shared_ptr<NodeInstance> node(type->create(), type->destroy);
  node->setNodeType(type);
  return node;
}

std::shared_ptr<DataflowGraphDef> defOf(std::vector<std::shared_ptr<NodeInstance>> nodes) {
  // Sized before nodes is moved from, since the definition takes one name id per node.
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
  // Readers are counted over the whole node: twice has 2 + 0 and eachOnce 1 + 1, so both get slots
  // for both outputs, 0 to 3 in node order. once has a single reader and keeps -1.
  twiceNode.output.consumerCount = 2;  // the second output is unconnected and is numbered too
  eachOnceNode.output.consumerCount = 1;
  eachOnceNode.spare.consumerCount = 1;
  onceNode.output.consumerCount = 1;
  const auto def = defOf({twice, eachOnce, once});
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
  // The first state starts at 0, the next at 16, the first multiple of its alignment after that,
  // and the last at 32. Its 8 bytes bring the total to 40. The stateless source between them takes
  // no room.
  EXPECT_EQ(*a->stateOffset(), 0);
  EXPECT_EQ(*b->stateOffset(), 16);
  EXPECT_EQ(*c->stateOffset(), 32);
  EXPECT_EQ(def->stateSize(), 40);
  EXPECT_EQ(def->statefulNodes(), (std::vector<std::shared_ptr<NodeInstance>>{a, b, c}));
  // A node without state has no offset at all, which is a null pointer and not a 0.
  EXPECT_EQ(make("floatSource")->stateOffset(), nullptr);
}

// A read may call its source straight away only where nothing else could happen: the
// source is in the graph, has no slot and has its evaluate function resolved.
TEST_F(GraphDefTest, OnlyLinksToUncachedResolvedSourcesOfTheGraphAreReadDirectly) {
  auto once = make("floatSource");
  auto twice = make("floatSource");
  auto unresolved = make("floatSource");
  auto outside = make("floatSource");
  auto reader = make("floatSum");
  auto& readerNode = static_cast<behavior_test::FloatSumNode&>(*reader);
  // Sized once, before linking, because the cases below keep references to these elements and a
  // later resize could move them.
  readerNode.inputs.resize(5);
  // Wires one input and counts the reader on the output. Linking the same source twice brings its
  // count to 2, which is what gives it a slot.
  const auto link = [](NodeInputLink& input, NodeInstance& source, NodeOutputLink& output, bool resolved) {
    output.dataType = dataTypeOf<float>;
    ++output.consumerCount;
    input = {&source, &output, dataTypeOf<float>, resolved ? source.nodeType()->evaluate : nullptr};
  };
  const auto outputOf = [](NodeInstance& source) -> NodeOutputLink& {
    return static_cast<behavior_test::FloatSourceNode&>(source).output;
  };
  link(readerNode.inputs[0], *once, outputOf(*once), true);
  link(readerNode.inputs[1], *twice, outputOf(*twice), true);
  link(readerNode.inputs[2], *twice, outputOf(*twice), true);
  link(readerNode.inputs[3], *unresolved, outputOf(*unresolved), false);
  // This source is linked and resolved like the first one, but is not in the node list passed to
  // the definition.
  link(readerNode.inputs[4], *outside, outputOf(*outside), true);
  std::vector<GraphOutput> outputs(2);
  link(outputs[0].link, *reader, readerNode.output, true);
  const DataflowGraphDef def(nullptr, {once, twice, unresolved, reader}, {0, 0, 0, 0}, {}, outputs);
  struct Case {
    const char* what;
    const NodeInputLink& link;
    // Null means that the link must not be read directly.
    const DataType* expected;
  };
  const Case cases[] = {
      {"a source read once", readerNode.inputs[0], dataTypeOf<float>},
      {"a source read twice (cached)", readerNode.inputs[1], nullptr},
      {"its second reader", readerNode.inputs[2], nullptr},
      {"a source without a resolved evaluate function", readerNode.inputs[3], nullptr},
      {"a source outside the graph", readerNode.inputs[4], nullptr},
      {"the graph output's source", def.graphOutputs()[0].link, dataTypeOf<float>},
      {"an unconnected graph output", def.graphOutputs()[1].link, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.link.directReadType, c.expected) << c.what;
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
  // "state4" matches no node of this graph and simply adds nothing to the result.
  EXPECT_EQ(def.findNodesByTypeNames({"floatSum", "state4"}), (std::vector<std::shared_ptr<NodeInstance>>{sum}));
  EXPECT_EQ(def.indexOfNode(sum.get()), 1);
  EXPECT_EQ(def.indexOfNode(nullptr), -1);
}

}  // namespace
