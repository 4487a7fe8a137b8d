/*
 * Checks how a graph is assembled from text: link strings are parsed into locations, nodes and
 * graph ports are added by name, links join them under type checks, and a build yields a
 * definition or refuses the graph. The parser tests call the free functions directly, while the
 * others work through a GraphBuild and its builder. Many refusals are checked both by the return
 * value and by the logged text, so the exact wording of those messages is part of what is tested.
 * Statement order matters, because every accepted link stays in the graph and affects which later
 * links are possible.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/graph_input_node.h"
#include "behavior/link_string.h"
#include "behavior_fixture.h"
#include "graph_fixture.h"
#include "log_capture.h"

namespace {

using namespace avatar::behavior;
using namespace behavior_test;
using intermediate::LinkLocation;

class BuilderTest : public behavior_test::BehaviorTest {};

// A dot starts a path step inside the node, a colon starts the member, and brackets carry a key
// kept as text. So "mixer.layers[2].weight:input[1]" gives node mixer, the steps layers with key 2
// and weight with no key, then member input with key 1 and index 1.
TEST_F(BuilderTest, LinkStringsParseIntoLocations) {
  using Path = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* text;
    const char* nodeName;
    Path path;
    const char* memberName;
    const char* key;
    // Read from the leading number of the key: "3x" gives 3 and "-4" gives -4. It is -1 when there
    // is no key, when the key has no number ("walk"), or when the number exceeds 32 bits, as
    // 2147483648 does by one. The text in key is kept in each of these cases.
    std::int32_t arrayIndex;
  };
  const Case cases[] = {
      {"blend.output", "blend", {{"output", ""}}, "", "", -1},
      {"legs:output", "legs", {}, "output", "", -1},
      {"mixer.layers[2].weight:input[1]", "mixer", {{"layers", "2"}, {"weight", ""}}, "input", "1", 1},
      {":speed", "", {}, "speed", "", -1},
      {"sampler:clips[walk]", "sampler", {}, "clips", "walk", -1},
      {"node..port", "node", {{"port", ""}}, "", "", -1},
      {"n:p[12]", "n", {}, "p", "12", 12},
      {"n:p[3x]", "n", {}, "p", "3x", 3},
      {"n:p[-4]", "n", {}, "p", "-4", -4},
      {"n:p[2147483648]", "n", {}, "p", "2147483648", -1},
  };
  for (const Case& c : cases) {
    LinkLocation location;
    ASSERT_TRUE(parseLinkExpression(c.text, 1, location)) << c.text;
    EXPECT_EQ(location.text, c.text);
    EXPECT_EQ(location.nodeName, c.nodeName) << c.text;
    EXPECT_EQ(location.path, c.path) << c.text;
    EXPECT_EQ(location.memberName, c.memberName) << c.text;
    EXPECT_EQ(location.key, c.key) << c.text;
    EXPECT_EQ(location.arrayIndex, c.arrayIndex) << c.text;
    EXPECT_EQ(location.direction, 1);
  }
}

// An empty node name is accepted before a colon, as ":speed" above shows, but not before a dot. A
// colon with nothing after it fails for its missing link name instead.
TEST_F(BuilderTest, MalformedLinkStringsSayWhy) {
  struct Case {
    const char* text;
    const char* message;
  };
  // In "a]b[c" both brackets are present, so it is their order that is refused; "a[b" fails
  // because the closing one is absent. The two cases share a message prefix and differ in its
  // ending.
  const Case cases[] = {
      {"node.", "No member expression provided in the object expression node. but delimiter character is found"},
      {".node", "No node name provided in the input object expression .node"},
      {":", "No link name provided in the link string : but delimiter character is found"},
      {"n:a]b[c",
       "Element key delimiters invalid. Opening '[' found, closing ']' found. Closing ']' found BEFORE opening '['. In "
       "member expression a]b[c"},
      {"n:a[b", "Element key delimiters invalid. Opening '[' found, closing ']' NOT found. In member expression a[b"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    LinkLocation location;
    EXPECT_FALSE(parseLinkExpression(c.text, 0, location)) << c.text;
    EXPECT_TRUE(logged(log, c.message)) << c.text;
  }
  std::string object;
  std::string member;
  // The two-part form has outputs for an object and a member only, so the same text with an
  // element key added is refused.
  EXPECT_TRUE(parseLinkString("legs:output", object, member));
  EXPECT_EQ(object, "legs");
  EXPECT_EQ(member, "output");
  EXPECT_FALSE(parseLinkString("legs:output[1]", object, member));
}

TEST_F(BuilderTest, NodesAreCreatedByTypeAndNamedOnce) {
  GraphBuild graph;
  graph.builder->addGraphInput("s", dataTypeOf<float>, "");
  LogCapture log;
  EXPECT_TRUE(graph.builder->addNodeByTypeName("floatSource", "s"));  // a graph input's name is free
  EXPECT_FALSE(graph.builder->addNodeByTypeName("floatSource", "s"));
  EXPECT_TRUE(logged(log, "Failed to create node 's', node with the name already exists."));
  // The duplicate check does not apply to empty names, so two unnamed nodes can coexist.
  EXPECT_TRUE(graph.builder->addNodeByTypeName("floatSource", ""));
  EXPECT_TRUE(graph.builder->addNodeByTypeName("floatSource", ""));
  EXPECT_FALSE(graph.builder->addNodeByTypeName("nope", "x"));
  EXPECT_TRUE(logged(log, "Failed to create node 'x', unknown type 'nope'."));
  // Three adds succeeded and the two refused ones left nothing behind; the fourth node comes with
  // the graph input, which has a node of its own.
  EXPECT_EQ(graph.builder->nodes().size(), 4u);
  EXPECT_TRUE(graph.builder->addNodeOf<FloatSumNode>("sum"));
  // Derives from NodeInstance, so the call compiles, but it has no registered node type: the
  // lookup by type fails at run time.
  struct Unregistered : NodeInstance {};
  EXPECT_FALSE(graph.builder->addNodeOf<Unregistered>("u"));
  EXPECT_TRUE(logged(log, "Node type not found, node name: u"));

  const GraphInput& input = graph.builder->graphInputs()[0];
  ASSERT_TRUE(input.node);
  EXPECT_EQ(input.node->nodeType(), graphInputNodeType());
  EXPECT_EQ(static_cast<GraphInputNode&>(*input.node).graphInputIndex, 0);
  EXPECT_EQ(static_cast<GraphInputNode&>(*input.node).output.dataType, dataTypeOf<float>);
}

// A graph's nodes share one owner: a node held on its own outlives the builder and its
// definition, keeping the graph's other nodes, which go with the last holder.
TEST_F(BuilderTest, AHeldNodeOutlivesItsBuilder) {
  std::shared_ptr<FloatSourceNode> kept;
  // A weak pointer watches the sum node without becoming one of its holders.
  std::weak_ptr<NodeInstance> other;
  {
    GraphBuild graph;
    kept = graph.builder->addNodeOf<FloatSourceNode>("s");
    other = graph.builder->addNodeByTypeName("floatSum", "m");
    ASSERT_TRUE(kept);
    // Building here adds the definition as a further holder, so the end of the scope ends both it
    // and the builder.
    ASSERT_TRUE(graph.definition());
  }
  kept->value = 2.0f;
  EXPECT_EQ(kept->value, 2.0f);
  EXPECT_FALSE(other.expired());
  // This is the last holder, so dropping the source must also free the sum node, though nothing
  // links the two.
  kept.reset();
  EXPECT_TRUE(other.expired());
}

TEST_F(BuilderTest, LinksCheckAndDeduceTypes) {
  GraphBuild graph;
  graph.builder->addGraphInput("speed", dataTypeOf<float>, "");
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  graph.builder->addGraphOutput("pose", dataTypeOf<std::shared_ptr<BehaviorPose>>);
  auto& pass = graph.node<PassThroughNode>("passThrough", "p");
  // p2 and p3 stay unlinked, so neither has a deduced type to offer the other in the first refused
  // case.
  graph.node<PassThroughNode>("passThrough", "p2");
  graph.node<PassThroughNode>("passThrough", "p3");
  graph.resizeInputs(graph.node("floatSum", "sum"), 2);
  graph.node("poseSource", "pose");
  graph.node("poseBlend", "blend");
  graph.node("withProperties", "w");

  // An input without a port name links to a node's only input.
  EXPECT_TRUE(graph.link(":speed", "p"));
  // Deduction goes one side at a time: the incoming link fixes the input as float, while the
  // output stays RuntimeResolvedValue until it is linked onward.
  EXPECT_EQ(pass.input.dataType, dataTypeOf<float>);
  EXPECT_EQ(pass.output.dataType, dataTypeOf<RuntimeResolvedValue>);
  EXPECT_TRUE(graph.link("p", "sum:inputs[0]"));
  EXPECT_EQ(pass.output.dataType, dataTypeOf<float>);

  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // Each refusal logs its own reason and then the general "Failed to link" text. A bare "sum" is
  // no valid source, although bare "p" and "pose" are: its output must be named. The key
  // 99999999999 does not fit a 32-bit index and is reported like a missing member.
  const Case refused[] = {
      {"p2", "p3", "Both output/input expect deduced types."},
      {"sum:output", "blend:input0", "Output type 'float' neither matches input type nor is convertible to it'pose'."},
      {"pose", "sum", "Output type 'pose' neither matches input type nor is convertible to it'float'."},
      {"sum", "p", "Couldn't find output link 'sum' on node 'sum'."},
      {":missing", "p", "Output 'missing' not found in graph.'"},
      {"pose", ":missing", "Input 'missing' not found in graph.'"},
      {"ghost", "p", "Node 'ghost' not found in graph.'"},
      {"sum:output", "w.nothing:gate", "Member 'nothing' with array key '' not found for link 'w.nothing:gate'"},
      {"sum:output", "w.limits[99999999999]:gate",
       "Member 'limits' with array key '99999999999' not found for link 'w.limits[99999999999]:gate'"},
  };
  for (const Case& c : refused) {
    // A new capture for each case keeps an earlier case's message from satisfying this one.
    LogCapture log;
    EXPECT_FALSE(graph.link(c.from, c.to)) << c.from << " -> " << c.to;
    EXPECT_TRUE(logged(log, c.message)) << c.message << (log.lines().empty() ? "" : log.lines()[0].text);
    EXPECT_TRUE(logged(log, "Failed to link '" + std::string(c.from) + "' to '" + c.to + "'."));
  }
  EXPECT_TRUE(graph.link("sum:output", "w.limits:gate"));
  // The same float output now feeds a second reader, which the pose output below may not do.
  EXPECT_TRUE(graph.link("sum:output", ":out"));

  // A pose output feeds one link only.
  EXPECT_TRUE(graph.link("pose", "blend:input0"));
  LogCapture log;
  EXPECT_FALSE(graph.link("pose", "blend:input1"));
  EXPECT_TRUE(logged(log, "Links of mutable reference types must have maximum one connection."));
}

TEST_F(BuilderTest, CyclesAreRefusedAndDiamondsBuild) {
  GraphBuild cycle;
  cycle.resizeInputs(cycle.node("floatSum", "n1"), 1);
  cycle.resizeInputs(cycle.node("floatSum", "n2"), 1);
  ASSERT_TRUE(cycle.link("n1:output", "n2:inputs[0]"));
  // This link closes the cycle and is still accepted: links are checked one by one, and only the
  // build looks at the graph as a whole.
  ASSERT_TRUE(cycle.link("n2:output", "n1:inputs[0]"));
  LogCapture log;
  BehaviorDefBuilder unused;
  EXPECT_EQ(cycle.builder->build(unused), nullptr);
  EXPECT_TRUE(logged(log, "Unexpected cycle detected in input graph."));

  // n4 reaches n1 along two paths, through n2 and through n3. A walk that took every revisited
  // node for a cycle would wrongly refuse this graph.
  GraphBuild diamond;
  diamond.node("floatSource", "n1");
  diamond.resizeInputs(diamond.node("floatSum", "n2"), 1);
  diamond.resizeInputs(diamond.node("floatSum", "n3"), 1);
  diamond.resizeInputs(diamond.node("floatSum", "n4"), 2);
  ASSERT_TRUE(diamond.link("n1", "n2:inputs[0]"));
  ASSERT_TRUE(diamond.link("n1", "n3:inputs[0]"));
  ASSERT_TRUE(diamond.link("n2:output", "n4:inputs[0]"));
  ASSERT_TRUE(diamond.link("n3:output", "n4:inputs[1]"));
  EXPECT_NE(diamond.builder->build(unused), nullptr);
}

}  // namespace
