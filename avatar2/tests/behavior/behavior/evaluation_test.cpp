/*
 * Evaluates small built graphs through a NodeEvalContext and checks both the results and how often
 * each node ran. A context stands for one pass: outputs with several readers are kept in slots of
 * the graph instance, and those slots are emptied when the context finishes or goes away. Further
 * tests cover graphs entered inside other graphs, evaluation flags, errors, node state memory and
 * refused calls. Many tests use the Diamond graph, and scopes around contexts mark where a pass
 * ends.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior_fixture.h"
#include "graph_fixture.h"
#include "log_capture.h"

namespace {

using namespace avatar::behavior;
using namespace behavior_test;

class EvaluationTest : public behavior_test::BehaviorTest {};

// s feeds a and b, which top adds up: s is read by two inputs.
struct Diamond {
  // Inputs are resized before linking, so that inputs[0] and inputs[1] exist to be linked to. The
  // link results are not checked here. With the source at 0.25, a and b each give 0.25 and top
  // gives 0.5.
  Diamond() {
    graph.builder->addGraphOutput("out", dataTypeOf<float>);
    source = &graph.node<FloatSourceNode>("floatSource", "s");
    graph.resizeInputs(graph.node("floatSum", "a"), 1);
    graph.resizeInputs(graph.node("floatSum", "b"), 1);
    graph.resizeInputs(graph.node("floatSum", "top"), 2);
    graph.link("s", "a:inputs[0]");
    graph.link("s", "b:inputs[0]");
    graph.link("a:output", "top:inputs[0]");
    graph.link("b:output", "top:inputs[1]");
    graph.link("top:output", ":out");
    behavior = graph.behavior();
  }
  GraphBuild graph;
  // Points at the node that the built behavior evaluates, so tests can read its counter or change
  // its value between passes.
  FloatSourceNode* source = nullptr;
  std::shared_ptr<Behavior> behavior;
};

TEST_F(EvaluationTest, AnOutputReadByTwoInputsRunsOncePerPass) {
  Diamond diamond;
  ASSERT_TRUE(diamond.behavior);
  float result = 0.0f;
  {
    NodeEvalContext context(diamond.behavior, 0.016f);
    ASSERT_TRUE(readOutput(context, 0, &result));
  }
  EXPECT_EQ(result, 0.5f);
  EXPECT_EQ(diamond.source->evaluations, 1);
  {
    NodeEvalContext context(diamond.behavior, 0.016f);
    ASSERT_TRUE(readOutput(context, 0, &result));
  }
  EXPECT_EQ(diamond.source->evaluations, 2);

  // Without caching every typed read runs the upstream node.
  NodeEvalContext context(diamond.behavior, 0.016f);
  context.setLinkValueCaching(false);
  ASSERT_TRUE(readOutput(context, 0, &result));
  // Two runs from the cached passes plus one for each of the two readers in this one.
  EXPECT_EQ(diamond.source->evaluations, 4);
}

// A slot is given for several links, not for several reads. The reader has one link and asks
// twice, so the source runs twice and its 0.25 is added to itself.
TEST_F(EvaluationTest, AnOutputAskedTwiceByOneReaderRunsTwice) {
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& source = graph.node<FloatSourceNode>("floatSource", "s");
  graph.node("readTwice", "r");
  ASSERT_TRUE(graph.link("s", "r"));
  ASSERT_TRUE(graph.link("r", ":out"));
  auto behavior = graph.behavior();
  EXPECT_EQ(source.output.slotIndex, -1);
  NodeEvalContext context(behavior, 0.0f);
  float result = 0.0f;
  ASSERT_TRUE(readOutput(context, 0, &result));
  EXPECT_EQ(result, 0.5f);
  EXPECT_EQ(source.evaluations, 2);
}

TEST_F(EvaluationTest, AForwardingChainWritesIntoTheReaderAndIntoTheSlot) {
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& source = graph.node<FloatSourceNode>("floatSource", "q");
  auto& pass = graph.node<PassThroughNode>("passThrough", "p");
  graph.resizeInputs(graph.node("floatSum", "a"), 1);
  graph.resizeInputs(graph.node("floatSum", "b"), 1);
  graph.resizeInputs(graph.node("floatSum", "top"), 2);
  ASSERT_TRUE(graph.link("q", "p"));
  ASSERT_TRUE(graph.link("p", "a:inputs[0]"));
  ASSERT_TRUE(graph.link("p", "b:inputs[0]"));
  ASSERT_TRUE(graph.link("a:output", "top:inputs[0]"));
  ASSERT_TRUE(graph.link("b:output", "top:inputs[1]"));
  ASSERT_TRUE(graph.link("top:output", ":out"));
  EXPECT_EQ(pass.output.dataType, dataTypeOf<float>);  // deduced from q
  auto behavior = graph.behavior();
  ASSERT_NE(pass.output.slotIndex, -1);
  // The slots belong to the graph instance and not to the context, so this reference can still be
  // used after the pass ends. The index is checked above because -1 would wrap to a huge value in
  // the cast.
  LinkValue& slot = behavior->mainGraph()->linkValues()[static_cast<std::size_t>(pass.output.slotIndex)];
  {
    NodeEvalContext context(behavior, 0.0f);
    float result = 0.0f;
    ASSERT_TRUE(readOutput(context, 0, &result));
    EXPECT_EQ(result, 0.5f);
    // Both a and b read p, yet p and q run once: the first read fills p's slot and the second is
    // served from it.
    EXPECT_EQ(pass.evaluations, 1);
    EXPECT_EQ(source.evaluations, 1);
    ASSERT_EQ(slot.type(), dataTypeOf<float>);
    EXPECT_EQ(*static_cast<const float*>(slot.value()), 0.25f);
  }
  // The pass's slots are emptied and filled with 0xAB when the context goes.
  EXPECT_FALSE(slot.hasValue());
  for (std::size_t i = 0; i < LinkValue::kInlineSize; ++i) EXPECT_EQ(slot.storage()[i], std::byte{0xAB});
}

// A chain of seventy sums nests seventy evaluations deep: the value still reaches both
// readers of the last sum, each node running once, and the node stack is empty after.
TEST_F(EvaluationTest, ADeepChainEvaluatesEachNodeOnce) {
  constexpr int kDepth = 70;
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& source = graph.node<FloatSourceNode>("floatSource", "q");
  std::vector<FloatSumNode*> chain;
  for (int i = 0; i < kDepth; ++i) {
    chain.push_back(&graph.node<FloatSumNode>("floatSum", "s" + std::to_string(i)));
    graph.resizeInputs(*chain.back(), 1);
    // For i = 0 this links q to s0, for i = 1 the output of s0 to s1, and so on, so every sum has
    // exactly one input.
    ASSERT_TRUE(graph.link(i == 0 ? "q" : "s" + std::to_string(i - 1) + ":output", "s" + std::to_string(i) + ":inputs[0]"));
  }
  const std::string last = "s" + std::to_string(kDepth - 1) + ":output";
  graph.resizeInputs(graph.node("floatSum", "a"), 1);
  graph.resizeInputs(graph.node("floatSum", "b"), 1);
  graph.resizeInputs(graph.node("floatSum", "top"), 2);
  ASSERT_TRUE(graph.link(last, "a:inputs[0]"));
  ASSERT_TRUE(graph.link(last, "b:inputs[0]"));
  ASSERT_TRUE(graph.link("a:output", "top:inputs[0]"));
  ASSERT_TRUE(graph.link("b:output", "top:inputs[1]"));
  ASSERT_TRUE(graph.link("top:output", ":out"));
  auto behavior = graph.behavior();
  NodeEvalContext context(behavior, 0.0f);
  float result = 0.0f;
  ASSERT_TRUE(readOutput(context, 0, &result));
  // Each sum in the chain passes 0.25 on unchanged; only top adds two values.
  EXPECT_EQ(result, 0.5f);
  EXPECT_EQ(source.evaluations, 1);
  for (const FloatSumNode* sum : chain) EXPECT_EQ(sum->evaluations, 1);
  EXPECT_EQ(context.nodeStackDepth(), 0u);
}

TEST_F(EvaluationTest, ACachedValueOfAnUnconvertibleTypeIsRefusedWithoutEvaluating) {
  Diamond diamond;
  NodeEvalContext context(diamond.behavior, 0.0f);
  float result = 0.0f;
  // Fills the source's slot as a float, which the reads below depend on; they use the same context
  // because a new one would start with empty slots.
  ASSERT_TRUE(readOutput(context, 0, &result));
  // Asks for the float output as an integer. Float has no conversion to that type, so the read
  // fails and leaves the 7 untouched.
  const NodeInputLink link{diamond.source, &diamond.source->output, dataTypeOf<std::int32_t>};
  std::int32_t asInteger = 7;
  EXPECT_FALSE(context.getInputValue(link, &asInteger));
  EXPECT_EQ(asInteger, 7);
  float asFloat = 0.0f;
  EXPECT_TRUE(context.getInputValue(link, &asFloat));
  EXPECT_EQ(asFloat, 0.25f);
  // Neither the refused read nor the float read ran the node again, as both were answered from the
  // slot.
  EXPECT_EQ(diamond.source->evaluations, 1);
  // A link to nothing makes the read fail instead of giving a default value.
  EXPECT_FALSE(context.getInputValue(NodeInputLink{}, &asFloat));
}

TEST_F(EvaluationTest, DebugTextsRecordWrittenNumbers) {
  GraphBuild graph;
  graph.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& source = graph.node<FloatSourceNode>("floatSource", "s");
  source.value = 0.5f;
  ASSERT_TRUE(graph.link("s", ":out"));
  auto behavior = graph.behavior();
  NodeEvalContext context(behavior, 0.0f);
  context.setDebugStringsEnabled(true);
  float result = 0.0f;
  ASSERT_TRUE(readOutput(context, 0, &result));
  // The texts are keyed by the address of the output link, so the lookup needs the node that was
  // built into this graph.
  EXPECT_EQ(behavior->mainGraph()->debugValueStrings().at(&source.output), "0.500000");
  behavior->clearDebugValueStrings();
  EXPECT_TRUE(behavior->mainGraph()->debugValueStrings().empty());
}

TEST_F(EvaluationTest, AnotherGraphIsReadInsideItsOwnFrame) {
  GraphBuild inner;
  inner.builder->addGraphOutput("value", dataTypeOf<float>);
  auto& innerSource = inner.node<FloatSourceNode>("floatSource", "s");
  innerSource.value = 3.0f;
  inner.resizeInputs(inner.node("floatSum", "sum"), 2);
  ASSERT_TRUE(inner.link("s", "sum:inputs[0]"));
  ASSERT_TRUE(inner.link("s", "sum:inputs[1]"));
  ASSERT_TRUE(inner.link("sum:output", ":value"));
  auto innerBehavior = inner.behavior();

  GraphBuild outer;
  outer.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& reader = outer.node<InnerGraphNode>("innerGraph", "reader");
  ASSERT_TRUE(outer.link("reader", ":out"));
  auto behavior = outer.behavior();
  // Node states lie in one block of memory for each graph instance, at an offset stored in the
  // node. The reference is valid only while this behavior's main graph lives.
  auto& state = *reinterpret_cast<InnerGraphNode::State*>(behavior->mainGraph()->stateMemory().data() +
                                                          reader.stateOffsetValue);
  // A second instance of the inner definition, with its own slots and states. It is given its
  // behavior as a plain pointer, so innerBehavior is kept in scope.
  state.graph = std::make_shared<DataflowGraph>(innerBehavior->mainGraph()->definition(), innerBehavior.get());

  float result = 0.0f;
  NodeEvalContext context(behavior, 0.0f);
  ASSERT_TRUE(readOutput(context, 0, &result));
  // The inner sum reads its source through both inputs: 3 + 3.
  EXPECT_EQ(result, 6.0f);
  // The read has left the inner graph again, so the context is back where it began.
  EXPECT_EQ(context.currentGraph(), behavior->mainGraph().get());
  EXPECT_EQ(context.nodeStackDepth(), 0u);
}

// A node that drops the last owner of a graph it evaluated: the graph outlives the
// pass, whose slots are reset when the context goes.
TEST_F(EvaluationTest, AGraphReleasedDuringThePassLivesUntilTheContextGoes) {
  GraphBuild inner;
  inner.builder->addGraphOutput("value", dataTypeOf<float>);
  inner.node<FloatSourceNode>("floatSource", "s");
  inner.resizeInputs(inner.node("floatSum", "sum"), 2);
  inner.link("s", "sum:inputs[0]");
  inner.link("s", "sum:inputs[1]");
  inner.link("sum:output", ":value");
  auto innerBehavior = inner.behavior();

  GraphBuild outer;
  outer.builder->addGraphOutput("out", dataTypeOf<float>);
  auto& reader = outer.node<InnerGraphNode>("innerGraph", "reader");
  outer.link("reader", ":out");
  auto behavior = outer.behavior();
  auto& state = *reinterpret_cast<InnerGraphNode::State*>(behavior->mainGraph()->stateMemory().data() +
                                                          reader.stateOffsetValue);
  state.graph = std::make_shared<DataflowGraph>(innerBehavior->mainGraph()->definition(), innerBehavior.get());
  // Makes the node let go of the graph during the evaluation that reads it.
  state.dropAfterRead = true;
  // Taken before the read, because the state's own pointer is empty afterwards.
  std::weak_ptr<DataflowGraph> watched = state.graph;
  {
    NodeEvalContext context(behavior, 0.0f);
    float result = 0.0f;
    ASSERT_TRUE(readOutput(context, 0, &result));
    EXPECT_EQ(result, 0.5f);
    EXPECT_FALSE(state.graph);
    // The state no longer holds the graph, so what keeps it alive here is the context.
    EXPECT_FALSE(watched.expired());
  }
  EXPECT_TRUE(watched.expired());
}

// A context kept for the next pass: finishing empties the slots, lets the graphs held
// for the pass go and forgets the errors; restarting enters the main graph afresh.
TEST_F(EvaluationTest, AFinishedContextBeginsTheNextPassAsANewOneWould) {
  Diamond diamond;
  // A nonzero flag makes it visible that finishing clears the flags and restarting brings them
  // back.
  diamond.behavior->mainGraph()->setEvaluationFlags(1);
  auto other = std::make_shared<DataflowGraph>(diamond.behavior->mainGraph()->definition(), diamond.behavior.get());
  std::weak_ptr<DataflowGraph> watched = other;
  NodeEvalContext context(diamond.behavior, 0.25f);
  context.setLogErrors(false);
  float result = 0.0f;
  ASSERT_TRUE(readOutput(context, 0, &result));
  EXPECT_EQ(result, 0.5f);
  // There is no matching pop: finishing has to leave this graph as well.
  context.pushGraph(*other);
  // From here on the context is the only holder, so the weak pointer shows when it lets go.
  other.reset();
  context.reportError(7, "Node.cpp", 12, "no pose");

  context.finish();
  EXPECT_TRUE(watched.expired());
  EXPECT_TRUE(context.errors().empty());
  EXPECT_EQ(context.currentGraph(), nullptr);
  // The flags can still be read between two passes, when no graph is entered.
  EXPECT_EQ(*context.evaluationFlags(), 0);

  diamond.source->value = 1.0f;  // an unemptied slot would still give the first pass's 0.25
  context.restart(0.5f);
  EXPECT_EQ(context.deltaTime(), 0.5f);
  EXPECT_EQ(context.currentGraph(), diamond.behavior->mainGraph().get());
  EXPECT_EQ(*context.evaluationFlags(), 1);
  ASSERT_TRUE(readOutput(context, 0, &result));
  // Both paths deliver the new value, 1 + 1, and the source ran once in each pass.
  EXPECT_EQ(result, 2.0f);
  EXPECT_EQ(diamond.source->evaluations, 2);
}

TEST_F(EvaluationTest, FlagsContextsAndErrorsFollowTheEnteredGraphs) {
  Diamond diamond;
  diamond.behavior->mainGraph()->setEvaluationFlags(1);
  auto other = std::make_shared<DataflowGraph>(diamond.behavior->mainGraph()->definition(), diamond.behavior.get());
  other->setEvaluationFlags(2);
  int marker = 0;
  // The deleter does nothing because marker is a local variable and must not be freed.
  other->setBehaviorContext(std::shared_ptr<void>(&marker, [](void*) {}));

  NodeEvalContext context(diamond.behavior, 0.25f);
  EXPECT_EQ(context.deltaTime(), 0.25f);
  EXPECT_EQ(*context.evaluationFlags(), 1);
  EXPECT_EQ(context.currentGraphContext(), nullptr);
  context.pushGraph(*other);
  // The flags of the entered graphs combine, here 1 and 2 to 3, and popping the graph brings back
  // 1.
  EXPECT_EQ(*context.evaluationFlags(), 3);
  EXPECT_EQ(context.currentGraphContext(), &marker);
  EXPECT_EQ(context.currentGraph(), other.get());

  LogCapture log;
  const NodeInputLink link{diamond.source, &diamond.source->output, dataTypeOf<float>};
  // The graph passed as the parent is the entered graph itself, so the call is refused. The checks
  // after it show that a refusal leaves the current graph and flags as they were.
  EXPECT_FALSE(context.fwdEvalNodeInputToParent(diamond.source->output, *other, link));
  EXPECT_TRUE(logged(log, "Attempted to call fwdEvalNodeInputToParent on graph whose parent is not toGraph."));
  EXPECT_EQ(context.currentGraph(), other.get());
  EXPECT_EQ(*context.evaluationFlags(), 3);
  context.popGraph();
  EXPECT_EQ(*context.evaluationFlags(), 1);
  EXPECT_EQ(context.currentGraphContext(), nullptr);

  // Turns off only the logging: the error is still stored with its level, file, line and message,
  // and the capture opened above sees no text.
  context.setLogErrors(false);
  context.reportError(7, "Node.cpp", 12, "no pose");
  ASSERT_EQ(context.errors().size(), 1u);
  EXPECT_EQ(context.errors()[0].level, 7);
  EXPECT_EQ(context.errors()[0].file, "Node.cpp");
  EXPECT_EQ(context.errors()[0].line, 12);
  EXPECT_EQ(context.errors()[0].message, "no pose");
  EXPECT_FALSE(logged(log, "no pose"));
}

TEST_F(EvaluationTest, StatesAreMadeAndDestroyedWithEachInstance) {
  GraphBuild graph;
  graph.node("state4", "x");
  graph.node("state8", "y");
  auto definition = graph.definition();
  // The counters are shared and keep running, so only differences from these readings mean
  // anything. They are taken after the definition is built, which leaves the instances as the one
  // thing measured.
  const int constructions = stateConstructions;
  const int destructions = stateDestructions;
  {
    auto first = std::make_shared<DataflowGraph>(definition->mainGraphDef(), nullptr);
    auto second = std::make_shared<DataflowGraph>(definition->mainGraphDef(), nullptr);
    // Two nodes with state in each of two instances make four constructions, and the end of the
    // scope must bring four destructions.
    EXPECT_EQ(stateConstructions, constructions + 4);
    EXPECT_EQ(first->stateMemory().size(), 16u);
  }
  EXPECT_EQ(stateDestructions, destructions + 4);

  Diamond diamond;
  // The source and sum nodes keep no state, so this graph needs no state memory.
  EXPECT_TRUE(diamond.behavior->mainGraph()->stateMemory().empty());
}

// An empty array of link values would be a block whose only pointer points at its
// end: a leak checker scanning a process left at exit finds nothing pointing into it.
TEST_F(EvaluationTest, AGraphWithoutLinksHoldsNoBlockForItsLinkValues) {
  GraphBuild graph;
  graph.node("state4", "x");
  auto definition = graph.definition();
  ASSERT_EQ(definition->mainGraphDef()->linkValueCount(), 0);
  auto instance = std::make_shared<DataflowGraph>(definition->mainGraphDef(), nullptr);
  EXPECT_TRUE(instance->linkValues().empty());
  // Being empty would also be true of an allocated block of length zero, so the pointer itself is
  // checked for null.
  EXPECT_EQ(instance->linkValues().data(), nullptr);

  // The counterpart: the source has two readers and so needs a slot, which does take memory.
  Diamond diamond;
  EXPECT_NE(diamond.behavior->mainGraph()->linkValues().data(), nullptr);
}

TEST_F(EvaluationTest, GraphInputHooksRefuseBadIndices) {
  Diamond diamond;
  DataflowGraph& graph = *diamond.behavior->mainGraph();
  LogCapture log;
  // The diamond declares no graph inputs, so even index 0 is out of range, and the output index of
  // -1 is invalid as well.
  EXPECT_FALSE(graph.linkInputTo(0, diamond.behavior, -1));
  EXPECT_TRUE(logged(log, "Invalid input to DataflowGraph::linkInputTo: inputIndex=0 outputIndex=-1"));
  // The evaluator itself would return true, so the false comes from the refused index.
  EXPECT_FALSE(graph.setInputEvaluator(0, [](NodeEvalContext*, const NodeOutputLink&) { return true; }));
  EXPECT_FALSE(graph.unlinkInput(0));
}

TEST_F(EvaluationTest, APoseNodeWithoutAnimationContextWritesTheEmptyPose) {
  GraphBuild graph;
  graph.builder->addGraphOutput("pose", dataTypeOf<std::shared_ptr<BehaviorPose>>);
  graph.node("poseSource", "p");
  ASSERT_TRUE(graph.link("p", ":pose"));
  auto behavior = graph.behavior();
  NodeEvalContext context(behavior, 0.0f);
  // Starts as a real pose, so finding null afterwards proves that the node wrote the empty pose
  // and did not merely leave the target alone.
  auto pose = std::make_shared<BehaviorPose>();
  EXPECT_TRUE(readOutput(context, 0, &pose));
  EXPECT_EQ(pose, nullptr);
}

}  // namespace
