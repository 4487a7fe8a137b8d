// Float reads answered by the nodes' typed evaluations (the value back in registers)
// against the same reads through the general path, which a trace or value texts select.
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/node_type_registry.h"
#include "behavior/nodes/const_nodes.h"
#include "behavior_fixture.h"
#include "graph_fixture.h"

namespace {

using namespace avatar::behavior;
using namespace behavior_test;

class FloatReadsTest : public BehaviorTest {};

// Typed leaves both the trace and the value texts off. The other two values switch on exactly one
// of them, so each switch is compared with the typed path by itself.
enum class Path { Typed, Traced, WithValueTexts };

// What a few passes over one graph gave: each pass's answer and value (the reader's
// variable starts at -7), a read with no destination, the errors and how often each
// node ran.
struct Outcome {
  // Grows together with values, by one entry for each pass that has a destination. A graph that
  // fails to build leaves both empty.
  std::vector<bool> answers;
  std::vector<float> values;
  bool answerWithoutDestination = false;
  // Gathered from every pass, the one without a destination included, so a node that reports one
  // error per pass shows up here four times.
  std::vector<std::string> errors;
  // In the order of the definition's nodes, with -1 for a node that keeps no count. The counts
  // cover all four passes.
  std::vector<int> evaluations;
  // Compares every member, the floats exactly and without a tolerance, so the paths must agree on
  // error texts and evaluation counts as well as on values.
  bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, which is why it sits in the same namespace
// as Outcome. It makes a failed EXPECT_EQ print both outcomes in readable form.
void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << "answers";
  for (bool answer : outcome.answers) *out << ' ' << answer;
  *out << ", values";
  for (float value : outcome.values) *out << ' ' << value;
  *out << ", without a destination " << outcome.answerWithoutDestination << ", evaluations";
  for (int count : outcome.evaluations) *out << ' ' << count;
  for (const std::string& error : outcome.errors) *out << ", error " << error;
}

// Tries the node types that count their evaluations, one after another. Other nodes, such as the
// constants and oscillators, give -1 on every path, so their evaluation counts play no part in the
// comparison.
int evaluationsOf(const NodeInstance& node) {
  if (const auto* source = dynamic_cast<const FloatSourceNode*>(&node)) return source->evaluations;
  if (const auto* sum = dynamic_cast<const FloatSumNode*>(&node)) return sum->evaluations;
  if (const auto* guard = dynamic_cast<const FloatGuardNode*>(&node)) return guard->evaluations;
  if (const auto* pass = dynamic_cast<const PassThroughNode*>(&node)) return pass->evaluations;
  return -1;
}

// One graph to compare. build gets a graph that already has the float output "out" and must link
// something to ":out".
struct Case {
  const char* name;
  std::function<void(GraphBuild&)> build;
};

// Builds a fresh graph on every call, so evaluation counts and node state start anew and the
// outcomes of two paths can be compared. It then makes three passes with a destination and one
// without.
Outcome run(const Case& each, Path path) {
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  each.build(graph);
  const std::shared_ptr<Behavior> behavior = graph.behavior();
  Outcome outcome;
  if (!behavior) return outcome;
  // Each pass makes a new context over the same behavior, so what carries on between passes does
  // not live in the context. The sawtooth case shows it: at 0.25 a pass it gives 0.25, 0.5, 0.75.
  const auto pass = [&](bool withDestination) {
    NodeEvalContext context(behavior, 0.25f);
    context.setLogErrors(false);
    context.setEvaluationTraceRequested(path == Path::Traced);
    context.setDebugStringsEnabled(path == Path::WithValueTexts);
    const NodeInputLink* link = context.graphOutputLink(0);
    // A value that no case produces, so a read that fails without writing can be told from one
    // that wrote 0.
    float value = -7.0f;
    const bool answer = link != nullptr && context.getInputValue(*link, withDestination ? &value : nullptr);
    if (withDestination) {
      outcome.answers.push_back(answer);
      outcome.values.push_back(value);
    } else {
      outcome.answerWithoutDestination = answer;
    }
    // The text holds the file and line of the report, so two paths match only if the error is
    // raised at the same place in the code. The list belongs to this pass's context and has to be
    // copied before the context goes.
    for (const NodeEvalContext::EvaluationError& error : context.errors())
      outcome.errors.push_back(std::to_string(error.level) + " " + error.file + ":" + std::to_string(error.line) +
                               " " + error.message);
  };
  // Three passes show whether state advances alike on both paths. The read without a destination
  // comes last, so it cannot disturb the three recorded values.
  for (int i = 0; i < 3; ++i) pass(true);
  pass(false);
  // Read after the last pass, because the counters live in the nodes and keep adding up over all
  // four.
  for (const std::shared_ptr<NodeInstance>& node : behavior->mainGraph()->definition()->nodes())
    outcome.evaluations.push_back(node ? evaluationsOf(*node) : -1);
  return outcome;
}

// Hands back the node inside the graph, so the value can still be changed before the graph is
// built.
FloatSourceNode& source(GraphBuild& graph, const std::string& name, float value) {
  auto& made = graph.node<FloatSourceNode>("floatSource", name);
  made.value = value;
  return made;
}

// The inputs are numbered from 0, so a case may link inputs[0] up to inputs[inputs - 1]. A count
// of 0 is allowed and one case uses it.
void sum(GraphBuild& graph, const std::string& name, std::int32_t inputs) {
  graph.resizeInputs(graph.node("floatSum", name), inputs);
}

// Built once, on the first call. The lambdas capture nothing, so one case can be run many times,
// each time into a new graph. The value test looks cases up by their exact name, so a renamed case
// must be renamed there too.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"a source", [](GraphBuild& g) {
         source(g, "s", 1.5f);
         g.link("s", ":out");
       }},
      {"a tree of sums", [](GraphBuild& g) {
         // n0 adds n1 (3 + 4 = 7) and n2 (5 + 6 = 11), which gives 18. Every node has one reader.
         sum(g, "n0", 2);
         sum(g, "n1", 2);
         sum(g, "n2", 2);
         for (int i = 3; i < 7; ++i) source(g, "n" + std::to_string(i), static_cast<float>(i));
         g.link("n1:output", "n0:inputs[0]");
         g.link("n2:output", "n0:inputs[1]");
         g.link("n3", "n1:inputs[0]");
         g.link("n4", "n1:inputs[1]");
         g.link("n5", "n2:inputs[0]");
         g.link("n6", "n2:inputs[1]");
         g.link("n0:output", ":out");
       }},
      {"a sum reading unlinked inputs", [](GraphBuild& g) {
         // Only the middle one of three inputs is linked. The other two add nothing, so the sum is
         // 2.
         sum(g, "t", 3);
         source(g, "s", 2.0f);
         g.link("s", "t:inputs[1]");
         g.link("t:output", ":out");
       }},
      {"a sum of no inputs", [](GraphBuild& g) {
         sum(g, "t", 0);
         g.link("t:output", ":out");
       }},
      {"a guard over its limit under a sum", [](GraphBuild& g) {
         // The guard gives no value for 5, and the sum goes on with what is left, 0.5.
         source(g, "big", 5.0f);
         source(g, "small", 0.5f);
         g.node("floatGuard", "g");
         sum(g, "t", 2);
         g.link("big", "g:input");
         g.link("g:output", "t:inputs[0]");
         g.link("small", "t:inputs[1]");
         g.link("t:output", ":out");
       }},
      {"a guard over its limit read straight", [](GraphBuild& g) {
         source(g, "big", 5.0f);
         g.node("floatGuard", "g");
         g.link("big", "g:input");
         g.link("g:output", ":out");
       }},
      {"a guard reading a missing input", [](GraphBuild& g) {
         g.node("floatGuard", "g");
         g.link("g:output", ":out");
       }},
      {"a guard within its limit", [](GraphBuild& g) {
         source(g, "s", 0.75f);
         g.node("floatGuard", "g");
         g.link("s", "g:input");
         g.link("g:output", ":out");
       }},
      {"a sum's spare read beside its output", [](GraphBuild& g) {
         // Both outputs of one node are read: output and spare each bring 1 + 2 = 3, so top gives
         // 6.
         source(g, "a", 1.0f);
         source(g, "b", 2.0f);
         sum(g, "inner", 2);
         sum(g, "top", 2);
         g.link("a", "inner:inputs[0]");
         g.link("b", "inner:inputs[1]");
         g.link("inner:output", "top:inputs[0]");
         g.link("inner:spare", "top:inputs[1]");
         g.link("top:output", ":out");
       }},
      {"a source read by two sums", [](GraphBuild& g) {
         // The source's output has two readers, a and b. Each passes on 3, and top gives 6.
         source(g, "s", 3.0f);
         sum(g, "a", 1);
         sum(g, "b", 1);
         sum(g, "top", 2);
         g.link("s", "a:inputs[0]");
         g.link("s", "b:inputs[0]");
         g.link("a:output", "top:inputs[0]");
         g.link("b:output", "top:inputs[1]");
         g.link("top:output", ":out");
       }},
      {"a sum read twice by one reader", [](GraphBuild& g) {
         // There is one link to the sum, but its reader asks for the value twice: 0.25 + 0.25 =
         // 0.5.
         source(g, "s", 0.25f);
         sum(g, "t", 1);
         g.node("readTwice", "r");
         g.link("s", "t:inputs[0]");
         g.link("t:output", "r");
         g.link("r", ":out");
       }},
      {"a pass-through between a source and a sum", [](GraphBuild& g) {
         source(g, "s", 4.0f);
         g.node("passThrough", "p");
         sum(g, "t", 1);
         g.link("s", "p");
         g.link("p", "t:inputs[0]");
         g.link("t:output", ":out");
       }},
      {"a constant period of a sine oscillator under a sum", [](GraphBuild& g) {
         g.node<ConstValueNode<float>>("constFloat", "p").value = 2.0f;
         g.node("sineOscillator", "o");
         source(g, "s", 0.5f);
         sum(g, "t", 2);
         g.link("p:outputValue", "o:inputPeriod");
         g.link("o:output", "t:inputs[0]");
         g.link("s", "t:inputs[1]");
         g.link("t:output", ":out");
       }},
      {"a sine oscillator of a period too short to run", [](GraphBuild& g) {
         g.node("constFloat", "p");
         g.node("sineOscillator", "o");
         g.link("p:outputValue", "o:inputPeriod");
         g.link("o:output", ":out");
       }},
      {"a sawtooth oscillator of no period input", [](GraphBuild& g) {
         // With the period input unlinked the ramp rises by 0.25 in each quarter-second pass, as
         // with a period of one second.
         g.node("sawtoothOscillator", "o");
         g.link("o:output", ":out");
       }},
      {"a constant read straight", [](GraphBuild& g) {
         g.node("constFloat", "c");
         g.link("c:outputValue", ":out");
       }},
  };
  return table;
}

TEST_F(FloatReadsTest, TypedReadsGiveWhatTheGeneralPathGives) {
  for (const Case& each : cases()) {
    SCOPED_TRACE(each.name);
    const Outcome typed = run(each, Path::Typed);
    // Two graphs that failed to build would give equal, empty outcomes. This check keeps such a
    // case from passing.
    ASSERT_EQ(typed.answers.size(), 3u);
    EXPECT_EQ(typed, run(each, Path::Traced));
    EXPECT_EQ(typed, run(each, Path::WithValueTexts));
  }
}

// The outcomes themselves, so that both paths agreeing on something wrong shows too.
TEST_F(FloatReadsTest, TypedReadsGiveTheGraphsValuesAndErrors) {
  // Runs the named case anew on each call. An unknown name is reported as a failure and gives an
  // empty outcome, so the comparison after it fails too.
  const auto outcome = [](const char* name) {
    for (const Case& each : cases())
      if (std::string(each.name) == name) return run(each, Path::Typed);
    ADD_FAILURE() << name;
    return Outcome{};
  };
  EXPECT_EQ(outcome("a tree of sums").values, (std::vector<float>{18.0f, 18.0f, 18.0f}));
  // Seven nodes, each evaluated once in each of the four passes.
  EXPECT_EQ(outcome("a tree of sums").evaluations, (std::vector<int>{4, 4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(outcome("a sum reading unlinked inputs").values, (std::vector<float>{2.0f, 2.0f, 2.0f}));
  // A sum asked for no value answers false here, unlike the oscillator and the constant further
  // down, which answer true.
  EXPECT_FALSE(outcome("a sum reading unlinked inputs").answerWithoutDestination);

  const Outcome over = outcome("a guard over its limit under a sum");
  EXPECT_EQ(over.values, (std::vector<float>{0.5f, 0.5f, 0.5f}));
  // One error from each of the four passes: the guard also reports when the reader wants no value.
  ASSERT_EQ(over.errors.size(), 4u);
  EXPECT_NE(over.errors[0].find("is over the guard's limit"), std::string::npos) << over.errors[0];

  const Outcome straight = outcome("a guard over its limit read straight");
  EXPECT_EQ(straight.answers, (std::vector<bool>{false, false, false}));
  // Read without a sum in between, the guard's failure reaches the reader: the answer is false and
  // the variable keeps its -7.
  EXPECT_EQ(straight.values, (std::vector<float>{-7.0f, -7.0f, -7.0f}));

  const Outcome missing = outcome("a guard reading a missing input");
  EXPECT_EQ(missing.answers, (std::vector<bool>{false, false, false}));
  ASSERT_EQ(missing.errors.size(), 4u);
  EXPECT_NE(missing.errors[0].find("the guard's input gave no value"), std::string::npos) << missing.errors[0];

  EXPECT_EQ(outcome("a sum's spare read beside its output").values, (std::vector<float>{6.0f, 6.0f, 6.0f}));
  EXPECT_EQ(outcome("a source read by two sums").values, (std::vector<float>{6.0f, 6.0f, 6.0f}));
  EXPECT_EQ(outcome("a sum read twice by one reader").values, (std::vector<float>{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(outcome("a pass-through between a source and a sum").values, (std::vector<float>{4.0f, 4.0f, 4.0f}));
  // A period of 2 at a quarter's frame: the phase goes 0.125, 0.25, 0.375.
  const Outcome sine = outcome("a constant period of a sine oscillator under a sum");
  ASSERT_EQ(sine.values.size(), 3u);
  // The expected numbers fit 0.5 + 0.5 * sin(2 * pi * phase): a phase of 0.125 gives 0.85355, 0.25
  // gives 1 and 0.375 gives 0.85355 again. The source adds 0.5 to each.
  EXPECT_NEAR(sine.values[0], 0.5f + 0.85355f, 1e-4f);
  EXPECT_NEAR(sine.values[1], 1.5f, 1e-4f);
  EXPECT_NEAR(sine.values[2], 0.5f + 0.85355f, 1e-4f);
  // A constant's 0 is a period too short to run: the oscillator puts out 0 and answers
  // true, also to a reader that asks for no value.
  const Outcome still = outcome("a sine oscillator of a period too short to run");
  EXPECT_EQ(still.values, (std::vector<float>{0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(still.answerWithoutDestination);
  EXPECT_EQ(outcome("a sawtooth oscillator of no period input").values, (std::vector<float>{0.25f, 0.5f, 0.75f}));
  EXPECT_TRUE(outcome("a constant read straight").answerWithoutDestination);
}

// Only a direct float read of an output its type evaluates typed takes the typed call:
// not an output with a slot, not another output of the node.
TEST_F(FloatReadsTest, OnlyDirectReadsOfTheTypedOutputAreResolvedToTheTypedEvaluation) {
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  graph.builder->addGraphOutput("spare", dataTypeOf<float>);
  source(graph, "shared", 1.0f);
  source(graph, "once", 2.0f);
  sum(graph, "a", 2);
  sum(graph, "b", 1);
  auto& top = graph.node<FloatSumNode>("floatSum", "top");
  graph.resizeInputs(top, 2);
  graph.link("shared", "a:inputs[0]");
  graph.link("once", "a:inputs[1]");
  graph.link("shared", "b:inputs[0]");
  graph.link("a:output", "top:inputs[0]");
  graph.link("b:output", "top:inputs[1]");
  graph.link("top:output", ":out");
  graph.link("top:spare", ":spare");
  const std::shared_ptr<Behavior> behavior = graph.behavior();
  ASSERT_TRUE(behavior);
  const NodeType* sumType = findNodeType("floatSum");
  const NodeType* sourceType = findNodeType("floatSource");
  // Without this, the comparisons with sumType->evaluateFloat below would also hold if both sides
  // were null.
  ASSERT_NE(sumType->evaluateFloat, nullptr);
  NodeEvalContext context(behavior, 0.0f);
  // The top sum is read at both outputs, so both have slots.
  EXPECT_EQ(context.graphOutputLink(0)->sourceEvaluateFloat, nullptr);
  EXPECT_EQ(context.graphOutputLink(1)->sourceEvaluateFloat, nullptr);
  // a and b each have one reader and an unread spare, so neither has a slot and both links carry
  // the typed function.
  EXPECT_EQ(top.inputs[0].sourceEvaluateFloat, sumType->evaluateFloat);
  EXPECT_EQ(top.inputs[1].sourceEvaluateFloat, sumType->evaluateFloat);
  const auto& a = *top.inputs[0].sourceNode;
  EXPECT_EQ(static_cast<const FloatSumNode&>(a).inputs[0].sourceEvaluateFloat, nullptr);  // read twice
  // The source "once" has a as its only reader, so this link is typed although its neighbour in
  // the same node is not.
  EXPECT_EQ(static_cast<const FloatSumNode&>(a).inputs[1].sourceEvaluateFloat, sourceType->evaluateFloat);
  float out = 0.0f;
  float spare = 0.0f;
  EXPECT_TRUE(readOutput(context, 0, &out));
  EXPECT_TRUE(readOutput(context, 1, &spare));
  // a gives 1 + 2 = 3 and b gives 1, so top puts out 4 at both outputs. The values come out right
  // with typed and untyped links mixed in one graph.
  EXPECT_EQ(out, 4.0f);
  EXPECT_EQ(spare, 4.0f);
}

}  // namespace
