/*
 * Builds small rig graphs from JSON, compiles them against a chain of four joints and checks the
 * commands, driven-joint flags, dependency chains and log text that result. Graph tests get their
 * compiler from compilerFor and then either compile fully or stop after createExecutionTree to
 * look at the chains. The node test links bare nodes without a graph, to show whose func each end
 * of a link resolves.
 */
#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/hierarchy.h"
#include "behavior/behavior_def.h"
#include "log_capture.h"
#include "rig_fixtures.h"
#include "rig_graph_json.h"
#include "rig/rig_string_table.h"
#include "rig/compiler/compiler_node.h"
#include "rig/compiler/dependency_tree.h"
#include "rig/compiler/rig_graph_compiler.h"

namespace {

using runtime_rig::compiler::Compiler;
using runtime_rig::compiler::DependencyTree;
using runtime_rig::compiler::Node;

// Stored as an int, the exact type resolved casts back to; any other type would make the cast
// throw.
std::any value(int number) { return number; }
Node::DataFunc constant(int number) {
  return [number]() { return value(number); };
}
// Resolves first, so the link's func, if it has one, has filled the value before it is read. -1
// stands for no value, so tests use other numbers.
int resolved(Node::Link& link) {
  link.resolve();
  return link.value.has_value() ? std::any_cast<int>(link.value) : -1;
}

TEST(CompilerNode, OutputFuncsReplaceOrKeepTheConsumersOffers) {
  Node producer(nullptr);
  Node first(nullptr);
  Node second(nullptr);
  avatar::behavior::NodeOutputLink output;
  // Both ports read the same output, which is why the producer ends up with one output entry after
  // two links.
  avatar::behavior::NodeInputLink firstPort{nullptr, &output, nullptr};
  avatar::behavior::NodeInputLink secondPort{nullptr, &output, nullptr};

  // Without a func of its own the producer's one output follows the latest reader.
  first.linkProducer(producer, &firstPort, constant(1));
  second.linkProducer(producer, &secondPort, constant(2));
  ASSERT_EQ(producer.outputs().size(), 1u);
  // Linking the second reader moved the output's offer from 1 to 2, but each reader's input keeps
  // the func it was linked with.
  EXPECT_EQ(resolved(producer.outputs().front()), 2);
  EXPECT_EQ(resolved(first.inputs().front()), 1);
  EXPECT_EQ(resolved(second.inputs().front()), 2);
  producer.setOutput(&output, nullptr, nullptr, nullptr, {});
  EXPECT_EQ(resolved(second.inputs().front()), 2) << "an empty func leaves the offer";

  // A func of the producer's own replaces the offer of the reader it is linked to.
  producer.setOutput(&output, nullptr, nullptr, nullptr, constant(7));
  // The second reader was linked last, so its input takes the 7, while the first reader still
  // resolves its own 1.
  EXPECT_EQ(resolved(*second.findInput(&secondPort)), 7);
  EXPECT_EQ(resolved(*first.findInput(&firstPort)), 1);

  Node::Link empty;
  empty.value = 5;
  EXPECT_EQ(resolved(empty), 5) << "no func keeps the stored value";
}

class CompilerTest : public ::testing::Test {
 protected:
  // The node types must be registered before compilerFor builds a graph that names them.
  void SetUp() override { rig_test::registerRigTypes(); }
  // Gives null when the JSON makes no behavior definition, so tests assert the compiler before
  // using it. The same chain is passed for both rigs, so a joint has the same name and index on
  // either side.
  std::shared_ptr<Compiler> compilerFor(const std::string& json) {
    definition = avatar::behavior::buildBehaviorDefFromJson(json);
    if (!definition) return nullptr;
    return std::make_shared<Compiler>(definition, *rig, *rig, nullptr);
  }

  std::shared_ptr<animation::Hierarchy> rig = rig_test::chainRig();
  // Kept in the fixture so that a test can look up compiler nodes by the graph nodes they came
  // from.
  std::shared_ptr<const avatar::behavior::BehaviorDef> definition;
};

// Compilation works back from the sinks. A lone variable therefore gives no command and no
// compiler node, yet still gets its place in varBuffer.
TEST_F(CompilerTest, AGraphWithoutSinksKeepsOnlyItsTemporaries) {
  auto compiler = compilerFor(rig_test::rigGraphJson(
      R"({"type": "FloatVariable", "name": "unread", "varName": "f"})", ""));
  ASSERT_TRUE(compiler);
  const auto retargeter = compiler->compile();
  ASSERT_TRUE(retargeter);
  EXPECT_TRUE(retargeter->commands().empty());
  EXPECT_NE(retargeter->varBuffer.getFloat(runtime_rig::getStringId("f")), nullptr);
  EXPECT_EQ(compiler->findNode(definition->mainGraphDef()->nodes()[0].get()), nullptr) << "never evaluated";
}

TEST_F(CompilerTest, FaceChainsFollowJointChainsAndVerboseLogsTheTreeAndCommands) {
  // The channel's chain comes first in the graph but is assembled after the joint's.
  const std::string json = rig_test::rigGraphJson(
      R"({"type": "inputChannel", "name": "ia", "channelName": "a"},
         {"type": "linearConstraintV2", "name": "twice", "multiplier": 2.0},
         {"type": "outputChannel", "name": "ob", "channelName": "b"},
         {"type": "inputJoint", "name": "in", "jointName": "wrist"},
         {"type": "orientConstraintV2", "name": "turn"},
         {"type": "outputJoint", "name": "out", "jointName": "wrist"})",
      R"(["ia:value", "twice:in"], ["twice:out", "ob:value"], ["in:rot", "turn:in"], ["turn:out", "out:rot"])");
  auto compiler = compilerFor(json);
  ASSERT_TRUE(compiler);
  compiler->setVerbose(true);
  LogCapture log;
  const auto retargeter = compiler->compile();
  ASSERT_TRUE(retargeter);
  const auto texts = rig_test::describeCommands(*retargeter);
  // Only the two constraints become commands; the input and output nodes show up as their ends.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Orient Constraint [in.wrist.rot -> out.wrist.rot]");
  // Position 0 makes this a test of how the text starts, so the rest of the command text stays
  // free to change.
  EXPECT_EQ(texts[1].rfind("Channel Curve Linear Constraint [Multiplier: 2In: ", 0), 0u) << texts[1];
  const auto info = log.texts(logger::Level::Info);
  EXPECT_NE(std::find(info.begin(), info.end(), "RigGraphCompiler::Dependency tree"), info.end());
  EXPECT_NE(std::find(info.begin(), info.end(), "RigGraph::[DEBUG]: Command List:"), info.end());
  // The orient constraint drives the wrist's rotation only: completion places it.
  EXPECT_EQ(retargeter->rotationDriven(), (std::vector<std::uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(retargeter->translationDriven(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
}

TEST_F(CompilerTest, SinksSharingANodeEndOneChain) {
  // One constraint feeds both sinks: the second sink's chain merges into the first's.
  auto compiler = compilerFor(rig_test::rigGraphJson(
      R"({"type": "inputJoint", "name": "in", "jointName": "wrist"},
         {"type": "parentConstraintV2", "name": "shared"},
         {"type": "outputJoint", "name": "first", "jointName": "wrist"},
         {"type": "outputJoint", "name": "second", "jointName": "wrist"})",
      R"(["in:transform", "shared:in"], ["shared:out", "first:transform"], ["shared:out", "second:transform"])"));
  ASSERT_TRUE(compiler);
  // Stops before assembly, since only the chains are of interest here.
  ASSERT_TRUE(compiler->createExecutionTree());
  const auto& chains = compiler->dependencyTree().chains();
  ASSERT_EQ(chains.size(), 1u);
  std::vector<std::string> ends;
  for (const Node* end : chains.front()->ends) ends.push_back(compiler->nodeName(end->graphNode()));
  EXPECT_EQ(ends, (std::vector<std::string>{"first", "second"}));
  // "in", "shared", "first" and "second": the node both sinks reach is counted once.
  EXPECT_EQ(chains.front()->nodes.size(), 4u);
  // Both sinks write to the wrist, but through the same constraint, so the joint has one writer.
  EXPECT_EQ(compiler->dependencyTree().findJoint("wrist")->writers.size(), 1u);
}

TEST_F(CompilerTest, APointParentConstraintKeepsThePositionItWrites) {
  auto compiler = compilerFor(rig_test::rigGraphJson(
      R"({"type": "inputJoint", "name": "in", "jointName": "elbow"},
         {"type": "pointParentConstraintV2", "name": "place"},
         {"type": "outputJoint", "name": "out", "jointName": "wrist"})",
      R"(["in:transform", "place:in"], ["place:out", "out:pos"])"));
  ASSERT_TRUE(compiler);
  const auto retargeter = compiler->compile();
  ASSERT_TRUE(retargeter);
  EXPECT_EQ(rig_test::describeCommands(*retargeter),
            std::vector<std::string>{"Point Parent Constraint [in.elbow -> out.wrist.pos]"});
  // The chain runs root, shoulder, elbow, wrist, so the wrist is index 3. Only "out:pos" is
  // connected, so its translation is driven and its rotation is not.
  EXPECT_EQ(retargeter->translationDriven(), (std::vector<std::uint8_t>{0, 0, 0, 1}));
  EXPECT_EQ(retargeter->rotationDriven(), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_TRUE(compiler->dependencyTree().findJoint("wrist")->positionDriven);
}

TEST_F(CompilerTest, AFailingNodeIsReportedOncePerAttemptAndNothingAssembles) {
  // "in" of the parent constraint is not connected.
  auto compiler = compilerFor(rig_test::rigGraphJson(
      R"({"type": "parentConstraintV2", "name": "loose"}, {"type": "outputJoint", "name": "out", "jointName": "wrist"})",
      R"(["loose:out", "out:transform"])"));
  ASSERT_TRUE(compiler);
  LogCapture log;
  EXPECT_FALSE(compiler->compile());
  const auto errors = log.texts(logger::Level::Critical);
  // The node may be tried more than once, so the exact count is left open. What must hold is that
  // each input error comes with exactly one error naming the node.
  EXPECT_GE(std::count(errors.begin(), errors.end(), "RigGraphV2Nodes::Failed to resolve input \"in\""), 1);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "RigGraphV2Nodes::Failed to resolve input \"in\""),
            std::count(errors.begin(), errors.end(), "RigGraphCompiler::Failed to compile node: loose (type: parentConstraintV2)"));
  // The assembly error comes last, after the node errors that caused it.
  EXPECT_EQ(errors.back(), "RigGraphCompiler::Failed to assemble");
}

TEST_F(CompilerTest, DependenciesPrintTheirAncestryAndMissingChannelsStillMakeFaceChains) {
  // The graph is empty, so the joints found below come from the rig, with no readers or writers
  // yet.
  auto compiler = compilerFor(rig_test::rigGraphJson("", ""));
  ASSERT_TRUE(compiler);
  DependencyTree& tree = compiler->dependencyTree();
  // The ancestry starts with the joint itself and ends at the root, so the root lists only itself.
  EXPECT_EQ(tree.findJoint("root")->toString(), "[root] writers, 0, readers 0, depends [root ]");
  EXPECT_EQ(tree.findJoint("wrist")->toString(),
            "[wrist] writers, 0, readers 0, depends [wrist  -> elbow -> shoulder -> root]");
  Node sink(nullptr);
  // The writer and reader calls below act on the current chain, so one has to be started first.
  tree.startChain(sink, *compiler);
  LogCapture log;
  // The unknown channel gets a warning and no writer, but the chain is still marked as a face
  // chain, the kind assembled after the joint chains.
  tree.setChannelWriter("missing");
  EXPECT_TRUE(tree.currentChain()->face);
  EXPECT_EQ(log.texts(logger::Level::Warn),
            std::vector<std::string>{"RigGraphCompiler::Failed to find a dependency named missing to set a writer"});
  // Unlike a channel, a variable the graph doesn't have is added to the tree by its first reader.
  tree.setVariableReader("v");
  ASSERT_NE(tree.findVariable("v"), nullptr);
  EXPECT_EQ(tree.findVariable("v")->readers.size(), 1u);
}

}  // namespace
