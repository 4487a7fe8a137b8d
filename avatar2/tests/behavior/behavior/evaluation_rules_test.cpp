/*
 * Checks how an output reaches its requester when nothing is cached for it: as its own type,
 * converted, or not at all, with the node run again for each read. The tests count node
 * evaluations, so the number and order of the reads are part of what they check.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "behavior_fixture.h"
#include "graph_fixture.h"
#include "core/math/expressions/variable.h"

// The evaluation rules that a compile-time walk of a graph relies on.
namespace {

using namespace avatar::behavior;
using namespace behavior_test;

class EvaluationRulesTest : public behavior_test::BehaviorTest {};

TEST_F(EvaluationRulesTest, AnOutputGoesToTheRequesterAsItsTypeOrNowhere) {
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& source = graph.node<FloatSourceNode>("floatSource", "s");
  ASSERT_TRUE(graph.link("s", ":out"));
  auto behavior = graph.behavior();
  // Having no slot is what makes the reads below run the node each time.
  ASSERT_EQ(source.output.slotIndex, -1) << "read once: no value slot";
  NodeEvalContext context(behavior, 0.0f);

  float same = 0.0f;
  EXPECT_TRUE(context.getInputValue(NodeInputLink{&source, &source.output, dataTypeOf<float>}, &same));
  EXPECT_EQ(same, 0.25f);
  math::expressions::Variable converted;
  EXPECT_TRUE(context.getInputValue(NodeInputLink{&source, &source.output, dataTypeOf<float>}, &converted));
  ASSERT_TRUE(converted.is(math::expressions::ValueType::Float));
  EXPECT_EQ(converted.asFloat(), 0.25);
  std::string refused = "kept";
  EXPECT_FALSE(context.getInputValue(NodeInputLink{&source, &source.output, dataTypeOf<float>}, &refused))
      << "neither delivered nor stored";
  EXPECT_EQ(refused, "kept");
  // The refused read is counted too: the node ran before its float was turned away.
  EXPECT_EQ(source.evaluations, 3);
}

TEST_F(EvaluationRulesTest, WithoutCachingAPassThroughReadEvaluatesUpstreamAgain) {
  // q feeds p and a, so q's output has a value slot, which the read through p fills.
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& source = graph.node<FloatSourceNode>("floatSource", "q");
  auto& pass = graph.node<PassThroughNode>("passThrough", "p");
  graph.resizeInputs(graph.node("floatSum", "a"), 1);
  graph.resizeInputs(graph.node("floatSum", "top"), 2);
  ASSERT_TRUE(graph.link("q", "p"));
  ASSERT_TRUE(graph.link("q", "a:inputs[0]"));
  ASSERT_TRUE(graph.link("p", "top:inputs[0]"));
  ASSERT_TRUE(graph.link("a:output", "top:inputs[1]"));
  ASSERT_TRUE(graph.link("top:output", ":out"));
  auto behavior = graph.behavior();
  ASSERT_NE(source.output.slotIndex, -1);
  NodeEvalContext context(behavior, 0.0f);
  // Has to come before the first read, or a second read of q could be served from its slot.
  context.setLinkValueCaching(false);
  float result = 0.0f;
  ASSERT_TRUE(readOutput(context, 0, &result));
  EXPECT_EQ(result, 0.5f);
  // One run comes through p and one through a, each bringing 0.25 to the total of 0.5.
  EXPECT_EQ(source.evaluations, 2);
  // The slot holds q's value now; a forwarding read still reaches q.
  float again = 0.0f;
  // This link names p's output directly, so p runs a second time and q a third, even though q's
  // slot is filled.
  ASSERT_TRUE(context.getInputValue(NodeInputLink{&pass, &pass.output, dataTypeOf<float>}, &again));
  EXPECT_EQ(again, 0.25f);
  EXPECT_EQ(pass.evaluations, 2);
  EXPECT_EQ(source.evaluations, 3);
}

}  // namespace
