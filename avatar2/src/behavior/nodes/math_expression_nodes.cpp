/*
 * Evaluates a text expression over named variables, and provides a second node that holds a
 * variable between evaluations. The expression is compiled and matched against the node's inputs
 * when the state is set up; evaluation copies the linked inputs into the compiled expression's
 * variables, runs it and writes the result. Compile and run failures both end in the error output
 * and a log message.
 */
#include "behavior/nodes/math_expression_nodes.h"

#include "animation/hash_name.h"
#include "behavior/data_type.h"
#include "behavior/node_ref.h"
#include "behavior/node_type_families.h"
#include "behavior/nodes/node_class.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using nodes::stateOf;
using math::expressions::Variable;

constexpr const char* kSource = "MathExpressionNode";

// Returns false so that an evaluator can report and leave in one statement.
bool fail(NodeEvalContext& context, const MathExpressionNode& node, const std::string& message) {
  KYX_LOG_AS(logger::Level::Critical, kSource, "%s", message.c_str());
  context.setOutputValue(node.error, message);
  return false;
}

bool evaluateExpression(NodeEvalContext& context, const MathExpressionNode& node) {
  MathExpressionNode::State& state = stateOf(context, node);
  if (node.expression.empty() || !state.ok)
    return fail(context, node, "A math expression failed to compile: " + state.message);
  // Values must be in place before evaluate runs. They are written straight into the variable
  // owned by the expression, which is why the state is taken by mutable reference.
  for (const auto& [name, link] : node.var) {
    if (!link.isLinked()) continue;
    if (Variable* variable = state.expression.findVariable(name)) context.getInputValue(link, variable);
  }
  const Variable result = state.expression.evaluate();
  if (result.failed()) return fail(context, node, "A math expression failed to execute: " + result.error());
  context.setOutputValue(node.value, result);
  // Success writes no error text, so a request for the error output is answered with false
  // although the value was computed.
  return context.requestedOutput() != &node.error;
}

bool evaluateVariable(NodeEvalContext& context, const MathVariableNode& node) {
  Variable& held = stateOf(context, node);
  // An input that writes nothing leaves the held value alone. Starting from 3, a delivered 7 is
  // output and kept, and later evaluations repeat 7 until another value arrives.
  context.getInputValue(node.set, &held);
  context.setOutputValue(node.outputValue, held);
  return true;
}

PortKeyedAccess variableInputAccess() {
  PortKeyedAccess access;
  access.memberOffset = KYX_NODE_MEMBER_OFFSET(MathExpressionNode, var);
  access.elementForKey = [](const PortKeyedAccess& self, const NodeRef& node, std::string_view key) -> NodeInputLink* {
    auto& inputs = *node.at<MathExpressionNode::VariableInputs>(self.memberOffset);
    // Asking for a name creates its input on first use, and only a new entry gets its data type. A
    // name the expression does not use is turned down later by compile.
    auto [entry, added] = inputs.try_emplace(std::string(key));
    if (added) entry->second.dataType = dataTypeOf<Variable>;
    return &entry->second;
  };
  access.visitAll = [](const PortKeyedAccess& self, const NodeRef& node, const PortKeyedAccess::Visitor& visit) {
    for (auto& [name, link] : *node.at<MathExpressionNode::VariableInputs>(self.memberOffset)) visit(link);
  };
  return access;
}

void registerExpression() {
  using Node = MathExpressionNode;
  NodeTypeMembers members;
  members.name = "mathExpression";
  // The offset is -1 because this input stands for a whole map of links; the keyed access carries
  // the map's offset.
  NodeTypeInput var("var", dataTypeOf<Variable>, -1);
  var.keyed = variableInputAccess();
  members.inputs.push_back(std::move(var));
  members.outputs.emplace_back("value", dataTypeOf<Variable>, KYX_NODE_MEMBER_OFFSET(Node, value));
  members.outputs.emplace_back("error", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, error));
  members.properties.emplace_back("expression", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, expression));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateExpression>);
}

void registerVariable() {
  using Node = MathVariableNode;
  NodeTypeMembers members;
  members.name = "mathVariable";
  members.inputs.emplace_back("set", dataTypeOf<Variable>, KYX_NODE_MEMBER_OFFSET(Node, set));
  members.outputs.emplace_back("outputValue", dataTypeOf<Variable>, KYX_NODE_MEMBER_OFFSET(Node, outputValue));
  members.properties.emplace_back("value", dataTypeOf<Variable>, KYX_NODE_MEMBER_OFFSET(Node, value));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateVariable>);
}

}  // namespace

std::size_t MathExpressionNode::NameHash::operator()(const std::string& name) const {
  return static_cast<std::size_t>(
      animation::hashName(name.data(), static_cast<std::int32_t>(name.size()), animation::kStandardSeed));
}

MathExpressionNode::State MathExpressionNode::compile(const std::string& text, const VariableInputs& inputs) {
  math::expressions::CompiledExpression compiled = math::expressions::Expression::compile(text);
  State state;
  // The parts are moved out before success is tested, so a failed compile still keeps its message
  // for evaluateExpression to report.
  state.expression = std::move(compiled.expression);
  state.ok = compiled.result.success;
  state.message = std::move(compiled.result.message);
  if (!state.ok) return state;
  // Names must match in both directions. For "a + b", inputs a and c fail on c in this loop, while
  // a alone passes it and fails on b in the next. Only the presence of an entry is checked, not
  // whether it is linked.
  for (const auto& [name, link] : inputs) {
    if (state.expression.findVariable(name) != nullptr) continue;
    state.ok = false;
    state.message = "Variable '" + name + "' is not found in the math expression: " + text;
    return state;
  }
  for (const math::expressions::Expression::VariableInfo& variable : state.expression.getVariables()) {
    if (inputs.contains(variable.name)) continue;
    state.ok = false;
    state.message = "Variable '" + variable.name + "' is not connected any input in the math expression: " + text;
    return state;
  }
  return state;
}

void MathExpressionNode::initState(State& state, DataflowGraph&, const MathExpressionNode& node) {
  // The text is compiled once per state, so evaluation never parses it.
  state = compile(node.expression, node.var);
}

// The property only supplies the starting value; evaluateVariable changes the state and leaves the
// node as it is.
void MathVariableNode::initState(State& state, DataflowGraph&, const MathVariableNode& node) { state = node.value; }

void registerMathExpressionNodeTypes() {
  registerExpression();
  registerVariable();
}

}  // namespace avatar::behavior
