/*
 * Gives callers a movable handle that owns an ExpressionImpl and forwards to it, keeping the
 * implementation's types out of the public header.
 */
#include "core/math/expressions/expression.h"

#include "core/math/expressions/expression_impl.h"

namespace math::expressions {

// The special members are defined here because destroying the unique_ptr needs the complete
// ExpressionImpl.
Expression::Expression() noexcept = default;
Expression::Expression(std::unique_ptr<ExpressionImpl> impl) noexcept : impl_(std::move(impl)) {}
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

CompiledExpression Expression::compile(const std::string& text) {
  auto impl = std::make_unique<ExpressionImpl>();
  Result result = impl->parse(text);
  // Emptying a failed parse makes evaluate report missing text. reset also clears the initialized
  // flag, so markInitialized has to follow it.
  if (!result.success) impl->reset();
  impl->markInitialized();
  return {Expression(std::move(impl)), std::move(result)};
}

bool Expression::isInitialized() const noexcept { return impl_ != nullptr; }

const std::string& Expression::getText() const { return impl_->text(); }

Variable Expression::evaluate() { return impl_->evaluate(); }

Variable* Expression::findVariable(const std::string& name) { return impl_->findVariable(name); }

std::vector<Expression::VariableInfo> Expression::getVariables() const {
  std::vector<VariableInfo> variables;
  variables.reserve(impl_->variables().size());
  // The keys are views, so each name is copied to outlive the expression.
  for (const auto& [name, value] : impl_->variables()) variables.push_back({std::string(name), value.typeIndex()});
  return variables;
}

}  // namespace math::expressions
