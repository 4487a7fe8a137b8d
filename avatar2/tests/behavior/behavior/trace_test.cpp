/*
 * Checks the evaluation trace that a context records while an output is read: the nodes, the input
 * index of each child and the values as text. The test reads one graph output with tracing on,
 * takes the finished tree out of the context, then reads a second output to see that the tree does
 * not grow.
 */
#include <gtest/gtest.h>

#include "behavior_fixture.h"
#include "graph_fixture.h"
#include "log_capture.h"

namespace {

using namespace avatar::behavior;
using namespace behavior_test;

class TraceTest : public behavior_test::BehaviorTest {};

TEST_F(TraceTest, RecordsNodesInputIndicesAndValueTexts) {
  // Output 0 is top = a + b = 1 + 2 = 3. Output 1 is fed by c alone, so the second read has to
  // evaluate a node that the first did not need.
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  graph.builder->addGraphOutput("again", dataTypeOf<float>);
  graph.node<FloatSourceNode>("floatSource", "a").value = 1.0f;
  graph.node<FloatSourceNode>("floatSource", "b").value = 2.0f;
  auto& top = graph.node<FloatSumNode>("floatSum", "top");
  graph.resizeInputs(top, 2);
  ASSERT_TRUE(graph.link("a", "top:inputs[0]"));
  ASSERT_TRUE(graph.link("b", "top:inputs[1]"));
  ASSERT_TRUE(graph.link("top:output", ":out"));
  graph.node("floatSource", "c");
  ASSERT_TRUE(graph.link("c", ":again"));
  auto behavior = graph.behavior();

  NodeEvalContext context(behavior, 0.0f);
  context.setEvaluationTraceRequested(true);
  context.setDebugStringsEnabled(true);
  float value = 0.0f;
  LogCapture log;
  ASSERT_TRUE(readOutput(context, 0, &value));
  auto root = context.evaluationTrace().moveRootNode();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->node, &top);
  EXPECT_EQ(root->name, getStringId("top"));
  ASSERT_EQ(root->children.size(), 2u);
  EXPECT_EQ(root->children[0].first->name, getStringId("a"));
  EXPECT_EQ(root->children[0].second, 0);
  // Only element 0 of an array input is compared.
  EXPECT_EQ(root->children[1].second, -1);
  // Both outputs of top get an entry, though only one of them is linked.
  ASSERT_EQ(root->outputs.size(), 2u);
  EXPECT_EQ(root->outputs[0], (std::pair<std::string, std::string>{"3.000000", "output"}));
  EXPECT_EQ(root->inputs[0], (std::pair<std::string, std::string>{"1.000000", "inputs"}));
  const auto& source = *root->children[0].first;
  ASSERT_EQ(source.properties.size(), 1u);
  EXPECT_EQ(source.properties[0], (std::pair<std::string, std::string>{"1.000000", "value"}));
  EXPECT_FALSE(logged(log, "called but the stack is empty"));

  // Once the root's evaluation finished, later evaluations of the pass record nothing.
  ASSERT_TRUE(readOutput(context, 1, &value));
  // The same capture covers both reads, so the check that this message is absent has to stand
  // before the second read.
  EXPECT_TRUE(logged(log, "`pushNode` called but the stack is empty"));
  EXPECT_TRUE(logged(log, "`popNode` called but the stack is empty"));
  EXPECT_EQ(root->children.size(), 2u);
}

}  // namespace
