/*
 * Feeds the current values of named float inputs into a math expression and writes the float
 * result to one output channel. The constructor matches input names to expression variables once,
 * and each run then copies values through the stored pointer pairs, evaluates and assigns. A run
 * that cannot produce a float logs the reason at Critical level and returns without writing.
 */
#include "rig/channel_math_expression_constraint.h"

#include "core/profiling/source_log.h"

namespace runtime_rig {

ChannelMathExpressionConstraint::ChannelMathExpressionConstraint(IndexedValueRef<float> output, Inputs inputs,
                                                                 math::expressions::Expression expression)
    : output_(std::move(output)), inputs_(std::move(inputs)), expression_(std::move(expression)) {
  if (!expression_.isInitialized()) return;
  for (const auto& [name, input] : inputs_) {
    // Bindings point into the member expression_, so they are collected after the move into it. An
    // input whose name the expression lacks gets no binding, though describe() still lists it.
    if (auto* variable = expression_.findVariable(name)) bindings_.emplace_back(variable, input.value);
  }
}

void ChannelMathExpressionConstraint::execute() {
  if (!expression_.isInitialized()) {
    KYX_LOG_AS(logger::Level::Critical, "RigGraph", "A math expression constrain command w/o valid expression");
    return;
  }
  // Inputs are read through their pointers on each run, and must be set before evaluate() uses
  // them.
  for (const auto& [variable, value] : bindings_) variable->set(static_cast<double>(*value));
  const math::expressions::Variable result = expression_.evaluate();
  if (result.failed()) {
    KYX_LOG_AS(logger::Level::Critical, "RigGraph", "A math expression failed to execute: %s", result.error().c_str());
  } else if (result.is(math::expressions::ValueType::Float)) {
    *output_.value = static_cast<float>(result.asFloat());
  } else {
    KYX_LOG_AS(logger::Level::Critical, "RigGraph",
               "The result of a channel math exp constraint is expected to be a float, but its type is: %s, "
               "expression: %s",
               result.typeName().c_str(), expression_.getText().c_str());
  }
}

std::string ChannelMathExpressionConstraint::describe(const animation::Pose& source,
                                                      const animation::Pose& target) const {
  std::string text = "Channel MathExp Constraint [Exp: ";
  if (expression_.isInitialized()) text += expression_.getText();
  text += "Out: " + operandName(output_.value, sizeof(float), source, target) + ", ";
  for (const auto& [name, input] : inputs_) text += "In: " + operandName(input.value, sizeof(float), source, target) + ", ";
  return text + "]";
}

}  // namespace runtime_rig
