/*
 * Compiles a table of small rig graphs and compares the outcome with the commands or the log line
 * each row expects. String helpers assemble nodes and links into JSON, cases() builds the rows
 * from them, and one test takes every row through parsing, compilation and description of the
 * commands. A row either expects a retargeter with a given command sequence or expects none, with
 * a reason in the log. The rig types have to be registered before any graph is built.
 */
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "behavior/behavior_def.h"
#include "log_capture.h"
#include "rig_fixtures.h"
#include "rig_graph_json.h"
#include "rig/rig_graph_retargeter.h"

namespace {

using rig_test::rigGraphJson;

// Stands for an operand printed by address. The value changes from run to run, so rows splice in
// this pattern instead of a fixed text.
constexpr const char* kVar = R"(var\(0x[0-9A-F]{8,}\))";

// Nodes of the chain rig's joints and channels, by short name.
std::string joint(const char* type, const char* name, const char* jointName) {
  // Names are pasted in without JSON escaping, so they must not contain quotes or backslashes. The
  // same holds for the node and link helpers.
  return std::string(R"({"type": ")") + type + R"(", "name": ")" + name + R"(", "jointName": ")" + jointName + R"("})";
}
// The properties are ready-made JSON members without a leading comma, such as "varName": "held"
// with its quotes; the comma is added here when there are any.
std::string node(const char* type, const char* name, const std::string& properties = "") {
  return std::string(R"({"type": ")") + type + R"(", "name": ")" + name + "\"" +
         (properties.empty() ? "" : ", " + properties) + "}";
}
std::string link(const char* from, const char* to) { return std::string("[\"") + from + "\", \"" + to + "\"]"; }
// Parts may be single entries or lists already joined, so shared groups nest without extra
// brackets.
template <typename... Parts>
std::string list(const Parts&... parts) {
  // The fold runs left to right and puts a separator before a part once the text is non-empty: "a"
  // and "b" become "a, b". An empty part after the first would leave a dangling comma.
  std::string text;
  ((text += (text.empty() ? "" : ", ") + std::string(parts)), ...);
  return text;
}

// A transform curve over n samples along x.
std::string transformCurve(int samples) {
  // Positions and rotations grow together, so both arrays have one entry per sample. Two samples
  // give positions [0.0, 0.0, 0.0], [1.0, 0.0, 0.0] and two identity rotations in x, y, z, w
  // order.
  std::string positions;
  std::string rotations;
  for (int i = 0; i < samples; ++i) {
    positions += (i > 0 ? ", " : "") + std::string("[") + std::to_string(i) + ".0, 0.0, 0.0]";
    rotations += (i > 0 ? ", " : "") + std::string("[0.0, 0.0, 0.0, 1.0]");
  }
  return node("transformCurveConstraintV2", "curve",
              R"("positions": [)" + positions + R"(], "rotations": [)" + rotations + "]");
}

// A non-empty failure decides how the row is judged: the test then expects no retargeter and looks
// at neither commands nor note. Leave failure empty for a graph that must compile.
struct Case {
  const char* name;
  std::string json;
  // Regular expressions of the commands' describe texts, in order; empty with a message.
  std::vector<std::string> commands;
  // A line the compilation must log when it gives no retargeter (error levels).
  std::string failure;
  // A further line a successful compilation logs.
  std::string note = {};
};

std::vector<Case> cases() {
  // The smallest complete graph, one wrist copied to the other. The version rows reuse it
  // unchanged, so the metadata is all that sets them apart from the first row.
  const std::string parentWrist =
      list(joint("inputJoint", "inWrist", "wrist"), node("parentConstraintV2", "pc"),
           joint("outputJoint", "outWrist", "wrist"));
  const std::string parentWristLinks = list(link("inWrist:transform", "pc:in"), link("pc:out", "outWrist:transform"));
  const std::string mathNodes = list(node("inputChannel", "ia", R"("channelName": "a")"),
                                     node("inputChannel", "ib", R"("channelName": "b")"),
                                     node("outputChannel", "ob", R"("channelName": "b")"));
  // Each character of keys becomes one variable slot on the math node, while the expression itself
  // stays a+b. With "ab" the slots match; with "abc" the extra slot c has no counterpart in the
  // expression, and compilation must fail.
  const auto expression = [&](const char* keys) {
    // Starting with the output link means every later link can be prefixed with a comma without a
    // special case.
    std::string links = link("m:out", "ob:value");
    for (const char* key = keys; *key != '\0'; ++key) {
      // Key b reads channel b and any other key reads channel a, so the surplus key c still has a
      // valid source and its name is the sole mismatch.
      const std::string input = std::string(*key == 'b' ? "ib" : "ia") + ":value";
      const std::string slot = std::string("m:var[") + *key + "]";
      links += ", " + link(input.c_str(), slot.c_str());
    }
    return rigGraphJson(list(mathNodes, node("mathExpressionConstraintV2", "m", R"("expression": "a+b")")), links);
  };
  // The probe is a joint name whose presence on the source picks the branch: "wrist" exists and
  // selects the true input, "tail" does not and selects the false one. Both branches hold a
  // constraint, yet the rows expect one command, so the branch not taken must emit nothing.
  const auto select = [&](const char* probe) {
    return rigGraphJson(
        list(node("hasInputV2", "has", std::string(R"("jointName": ")") + probe + "\""),
             joint("inputJoint", "inWrist", "wrist"), joint("inputJoint", "inElbow", "elbow"),
             node("parentConstraintV2", "fromWrist"), node("parentConstraintV2", "fromElbow"),
             node("SelectByBoolV2", "select"), joint("outputJoint", "outWrist", "wrist")),
        list(link("has:bool", "select:inputValue"), link("inWrist:transform", "fromWrist:in"),
             link("inElbow:transform", "fromElbow:in"), link("fromWrist:out", "select:inputTrue"),
             link("fromElbow:out", "select:inputFalse"), link("select:output", "outWrist:transform")));
  };
  // The sample count is a parameter because the rows test both sides of the limit: 33 samples
  // compile and 34 are refused.
  const auto curve = [&](int samples) {
    return rigGraphJson(list(node("inputChannel", "ia", R"("channelName": "a")"), transformCurve(samples),
                             joint("outputJoint", "outWrist", "wrist")),
                        list(link("ia:value", "curve:in"), link("curve:out", "outWrist:transform")));
  };
  // Command order follows dependencies, not node order: the variables row lists the reader first
  // yet expects the write first. A target joint that is read but has no writer gets parent
  // constraints down from the root, as in the implicit row. A missing target joint does not stop
  // compilation; its command writes to a plain variable and a note is logged. In the diamond row
  // the shoulder is read directly and again as the elbow's parent, and the expected message is the
  // one for a cycle.
  return {
      {"a parent copy", rigGraphJson(parentWrist, parentWristLinks), {R"(Parent Constraint \[in\.wrist -> out\.wrist\])"}, ""},
      {"a joint the target lacks",
       rigGraphJson(list(joint("inputJoint", "inWrist", "wrist"), node("parentConstraintV2", "pc"),
                         joint("outputJoint", "outTail", "tail")),
                    list(link("inWrist:transform", "pc:in"), link("pc:out", "outTail:transform"))),
       {std::string(R"(Parent Constraint \[in\.wrist -> )") + kVar + R"(\])"},
       "",
       "RigGraphCompiler::Failed to find a dependency named tail to set a writer"},
      {"an IK arm",
       rigGraphJson(list(joint("inputJoint", "inShoulder", "shoulder"), joint("inputJoint", "inElbow", "elbow"),
                         parentWrist, node("twoJointIKConstraintV2", "ik"),
                         joint("outputJoint", "outShoulder", "shoulder"), joint("outputJoint", "outElbow", "elbow")),
                    list(parentWristLinks, link("inShoulder:pos", "ik:startPos"), link("inWrist:pos", "ik:endPos"),
                         link("inElbow:pos", "ik:polePos"), link("outWrist:transform", "ik:endTransform"),
                         link("ik:startRotTransform", "outShoulder:transform"),
                         link("ik:midTransform", "outElbow:transform"))),
       {R"(Parent Constraint \[in\.wrist -> out\.wrist\])",
        R"(2-Joint IK Node \[Start Pos: in\.shoulder\.pos, Start Rot: out\.shoulder\.rot, Mid: out\.elbow, Goal: in\.wrist\.pos, Pole: in\.elbow\.pos\])"},
       ""},
      {"an a+b channel", expression("ab"),
       {std::string(R"(Channel MathExp Constraint \[Exp: a\+bOut: )") + kVar + ", In: " + kVar + ", In: " + kVar +
        R"(, \])"},
       ""},
      {"implicit constraints",
       rigGraphJson(list(parentWrist, joint("outputJoint", "readElbow", "elbow")), parentWristLinks),
       {R"(Parent Constraint \[in\.wrist -> out\.wrist\])", R"(Parent Constraint \[out\.root -> out\.shoulder\])",
        R"(Parent Constraint \[out\.shoulder -> out\.elbow\])"},
       "",
       "RigGraphCompiler::Added an implicit parent contraint from shoulder to elbow"},
      {"variables",
       rigGraphJson(list(joint("outputJoint", "outWrist", "wrist"), node("parentConstraintV2", "fromVar"),
                         node("TransformVariable", "held", R"("varName": "held")"),
                         node("parentConstraintV2", "toVar"), joint("inputJoint", "inWrist", "wrist")),
                    list(link("inWrist:transform", "toVar:in"), link("toVar:out", "held:transform"),
                         link("held:transform", "fromVar:in"), link("fromVar:out", "outWrist:transform"))),
       {std::string(R"(Parent Constraint \[in\.wrist -> )") + kVar + R"(\])",
        std::string(R"(Parent Constraint \[)") + kVar + R"( -> out\.wrist\])"},
       ""},
      {"SelectByBoolV2 on a present joint", select("wrist"), {R"(Parent Constraint \[in\.wrist -> out\.wrist\])"}, ""},
      {"SelectByBoolV2 on an absent joint", select("tail"), {R"(Parent Constraint \[in\.elbow -> out\.wrist\])"}, ""},
      {"SequencedPassthroughNode",
       rigGraphJson(list(joint("inputJoint", "inWrist", "wrist"), joint("inputJoint", "inElbow", "elbow"),
                         node("parentConstraintV2", "first"), node("parentConstraintV2", "second"),
                         node("SequencedPassthroughNode", "seq"), joint("outputJoint", "outWrist", "wrist")),
                    list(link("inElbow:transform", "first:in"), link("inWrist:transform", "second:in"),
                         link("first:out", "seq:input[0]"), link("second:out", "seq:input[1]"),
                         link("seq:output", "outWrist:transform"))),
       {R"(Parent Constraint \[in\.elbow -> out\.wrist\])", R"(Parent Constraint \[in\.wrist -> out\.wrist\])"},
       ""},
      {"a cycle",
       rigGraphJson(list(joint("outputJoint", "outElbow", "elbow"), node("parentConstraintV2", "toElbow"),
                         joint("outputJoint", "readWrist", "wrist"), joint("outputJoint", "outWrist", "wrist"),
                         node("parentConstraintV2", "toWrist"), joint("outputJoint", "readElbow", "elbow")),
                    list(link("readWrist:transform", "toElbow:in"), link("toElbow:out", "outElbow:transform"),
                         link("readElbow:transform", "toWrist:in"), link("toWrist:out", "outWrist:transform"))),
       {},
       "RigGraphCompiler::Detected a circular dependency"},
      {"a diamond",
       rigGraphJson(list(joint("outputJoint", "readShoulder", "shoulder"), joint("outputJoint", "readElbow", "elbow"),
                         node("twistConstraintV2", "twist"), joint("outputJoint", "outWrist", "wrist")),
                    list(link("readShoulder:transform", "twist:srcStart"), link("readElbow:transform", "twist:srcEnd"),
                         link("twist:destTransform", "outWrist:transform"))),
       {},
       "RigGraphCompiler::Detected a circular dependency"},
      {"no version", rigGraphJson(parentWrist, parentWristLinks, ""), {},
       "RigGraphGeneratorExecutor::The v1 version of riggraph is no longer supported, you should update the file to the "
       "v2 format"},
      {"version 3", rigGraphJson(parentWrist, parentWristLinks, R"("rigGraphVersion": 3)"), {},
       "RigGraphGeneratorExecutor::The v1 version of riggraph is no longer supported, you should update the file to the "
       "v2 format"},
      {"version 2.0", rigGraphJson(parentWrist, parentWristLinks, R"("rigGraphVersion": 2.0)"),
       {R"(Parent Constraint \[in\.wrist -> out\.wrist\])"},
       "",
       "RigGraphGeneratorExecutor::rigGraphVersion is not an integer! Will assume v2, but this riggraph file is "
       "malformed"},
      {"a transform curve of 33 samples", curve(33),
       {std::string(R"(Transform Curve Constraint \[In: )") + kVar + R"(, Out: out\.wrist, \])"},
       ""},
      {"a transform curve of 34 samples", curve(34), {},
       "RigGraphV2Nodes::The max size for the sample set is of 33 elements"},
      {"mismatched var keys", expression("abc"), {},
       "RigGraphV2Nodes::A math expression failed to compile: Variable 'c' is not found in the math expression: a+b"},
  };
}

// Compares whole texts at any level, since failures and notes are not all logged at the same one.
// A single changed word in a message makes the row fail.
bool logged(const LogCapture& log, const std::string& text) {
  for (const auto& line : log.lines())
    if (line.text == text) return true;
  return false;
}

TEST(RigGraphTable, GraphsCompileIntoTheirCommandsOrGiveTheirReasons) {
  rig_test::registerRigTypes();
  const auto source = rig_test::chainRig("source");
  const auto target = rig_test::chainRig("target");
  for (const Case& each : cases()) {
    SCOPED_TRACE(each.name);
    // A new capture per row keeps one row's messages from satisfying the next.
    LogCapture log;
    const auto definition = avatar::behavior::buildBehaviorDefFromJson(each.json);
    // Rows that expect a failure must get past this point too, so their errors have to come from
    // compilation and not from parsing. A failed ASSERT ends the whole test, and the remaining
    // rows do not run.
    ASSERT_TRUE(definition) << ::testing::PrintToString(log.texts(logger::Level::Critical));
    const auto retargeter = runtime_rig::createRigGraphRetargeter(definition, *source, *target, nullptr, false);
    // Both the missing retargeter and the exact reason are required, so a graph refused for some
    // other cause does not pass.
    if (!each.failure.empty()) {
      EXPECT_FALSE(retargeter);
      EXPECT_TRUE(logged(log, each.failure)) << each.failure;
      continue;
    }
    ASSERT_TRUE(retargeter);
    const std::vector<std::string> texts = rig_test::describeCommands(*retargeter);
    // The counts must agree before the loop indexes the expected commands; on a mismatch the
    // actual texts are printed.
    ASSERT_EQ(texts.size(), each.commands.size()) << ::testing::PrintToString(texts);
    // regex_match needs the whole text to fit, so extra operands at either end are caught. This is
    // why the patterns escape brackets, dots and plus signs.
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_TRUE(std::regex_match(texts[i], std::regex(each.commands[i]))) << texts[i];
    // Checked just for rows that set a note; other rows may log extra lines without failing.
    if (!each.note.empty()) {
      EXPECT_TRUE(logged(log, each.note)) << each.note;
    }
  }
}

// The list comparison requires this to be the sole critical line, so the null definition has to be
// caught once and not trigger further errors. One rig serves as both source and target because the
// mapping between them plays no part here.
TEST(RigGraphTable, ANullDefinitionIsRefusedWithItsMessage) {
  rig_test::registerRigTypes();
  const auto rig = rig_test::chainRig();
  LogCapture log;
  EXPECT_FALSE(runtime_rig::createRigGraphRetargeter(nullptr, *rig, *rig, nullptr, false));
  EXPECT_EQ(log.texts(logger::Level::Critical),
            std::vector<std::string>{"RigGraphGeneratorExecutor::Rig graph generator error: rigGraphGeneratorDef is nullptr"});
}

}  // namespace
