/*
 * Checks that a math expression node computes from its named inputs and reports failures as text,
 * and that a variable node passes on the value linked to it. The expression tests build their
 * graph through one helper, then read output 0 for the value and output 1 for the error. Each read
 * is a fresh evaluation of the behaviour last started.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/expressions/variable.h"
#include "node_fixture.h"

namespace {

using math::expressions::Variable;
using nodes_test::graphJson;
using nodes_test::NodeFixture;

// The tests read these outputs by position, so the value must stay at index 0 and the error at
// index 1.
constexpr const char* kOutputs = R"({"name": "value", "type": "mathVariable"}, {"name": "error", "type": "string"})";

class MathNodesTest : public NodeFixture {
 protected:
  // "m" over the text with float sources linked under the names given.
  bool build(const std::string& text, const std::vector<std::pair<std::string, float>>& inputs) {
    // The text goes into the JSON unescaped, so an expression holding a quote or a backslash would
    // break the document. The closing brackets of both arrays are added in the call to start.
    std::string nodes = R"([{"type": "mathExpression", "name": "m", "expression": ")" + text + "\"}";
    std::string links = R"([["m:value", ":value"], ["m:error", ":error"])";
    // An input "a" becomes a source named "sa" linked to "m:var[a]".
    for (const auto& [name, value] : inputs) {
      nodes += R"(, {"type": "floatSource", "name": "s)" + name + R"(", "value": )" + std::to_string(value) + "}";
      links += R"(, ["s)" + name + R"(:output", "m:var[)" + name + R"(]"])";
    }
    return start(graphJson(kOutputs, nodes + "]", links + "]"));
  }
};

TEST_F(MathNodesTest, ExpressionsBindNamedInputs) {
  ASSERT_TRUE(build("a + b", {{"a", 2.0f}, {"b", 3.0f}}));
  const std::optional<Variable> sum = read<Variable>(0);
  ASSERT_TRUE(sum);
  ASSERT_TRUE(sum->is(math::expressions::ValueType::Float));
  EXPECT_EQ(sum->asFloat(), 5.0);
  EXPECT_FALSE(read<std::string>(1)) << "no error written";
}

TEST_F(MathNodesTest, FailuresAreReportedOnTheErrorOutput) {
  struct Case {
    std::string text;
    std::vector<std::pair<std::string, float>> inputs;
    std::string error;
  };
  // The binding is checked both ways: an input the expression does not use fails, and so does a
  // variable with no input. The last case fixes just the message's prefix, since the comparison
  // below stops at the expected length.
  const std::vector<Case> cases = {
      {"a + b", {{"a", 2.0f}, {"b", 3.0f}, {"c", 1.0f}},
       "A math expression failed to compile: Variable 'c' is not found in the math expression: a + b"},
      {"a + b", {{"a", 2.0f}},
       "A math expression failed to compile: Variable 'b' is not connected any input in the math expression: a + b"},
      {"", {}, "A math expression failed to compile: "},
  };
  for (const Case& each : cases) {
    ASSERT_TRUE(build(each.text, each.inputs)) << each.text;
    LogCapture log;
    EXPECT_FALSE(read<Variable>(0)) << each.text;
    // The node answers false, having written the error: read it whatever the answer.
    avatar::behavior::NodeEvalContext context(behavior, 0.1f);
    // The fixture's read would drop the text when the answer is false, so the output is read
    // directly into a local string.
    std::string error;
    EXPECT_FALSE(behavior_test::readOutput(context, 1, &error));
    EXPECT_EQ(error.substr(0, each.error.size()), each.error);
    bool logged = false;
    for (const LogCapture::Line& line : log.lines()) logged = logged || line.text.find(each.error) != std::string::npos;
    EXPECT_TRUE(logged) << "logged on every evaluation";
  }
}

TEST_F(MathNodesTest, AVariableHoldsWhatSetDelivered) {
  ASSERT_TRUE(start(graphJson(R"({"name": "out", "type": "mathVariable"})",
                              R"([{"type": "mathVariable", "name": "v"}])", R"([["v:outputValue", ":out"]])")));
  const std::optional<Variable> initial = read<Variable>();
  ASSERT_TRUE(initial);
  EXPECT_TRUE(initial->is(math::expressions::ValueType::Float));

  // Starting again replaces the behaviour, so this variable does not inherit anything from the
  // unlinked one above.
  ASSERT_TRUE(start(graphJson(R"({"name": "out", "type": "mathVariable"})",
                              R"([{"type": "mathVariable", "name": "v"}, {"type": "floatSource", "name": "s",
                                  "value": 4.0}])",
                              R"([["s:output", "v:set"], ["v:outputValue", ":out"]])")));
  const std::optional<Variable> set = read<Variable>();
  ASSERT_TRUE(set);
  EXPECT_EQ(set->asFloat(), 4.0);
}

}  // namespace
