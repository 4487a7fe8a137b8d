#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/expressions/variable.h"

namespace math::expressions {

class ExpressionImpl;
struct CompiledExpression;

// A compiled math expression such as "clamp(a * 2, 0, 1)". Compile it once, then bind
// its variables through findVariable and evaluate it as often as needed: failures come
// back as failed values, and a successful evaluation allocates nothing once the first
// one has sized the argument list. One thread at a time may use an expression.
class Expression {
 public:
  // A variable of the text with the type index of its current value.
  struct VariableInfo {
    std::string name;
    std::int32_t typeIndex;
  };

  // A handle that owns no expression.
  Expression() noexcept;
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;
  ~Expression();

  // Parses the text. A text that does not parse yields the parser's message and an
  // expression with no text and no variables, which evaluates to "Expression isn't set".
  static CompiledExpression compile(const std::string& text);

  // True for every compiled expression, including one whose text did not parse; false
  // only for a handle that owns none. The calls below need a compiled expression.
  bool isInitialized() const noexcept;
  const std::string& getText() const;
  // One evaluation with the current variable values.
  Variable evaluate();
  // The variable of exactly that name, or null. The pointer stays valid as long as the
  // expression; unbound variables hold float 0.0.
  Variable* findVariable(const std::string& name);
  // One entry per distinct variable, ordered byte-wise by name.
  std::vector<VariableInfo> getVariables() const;

 private:
  explicit Expression(std::unique_ptr<ExpressionImpl> impl) noexcept;
  std::unique_ptr<ExpressionImpl> impl_;
};

// An expression with the outcome of its parse.
struct CompiledExpression {
  Expression expression;
  Result result;
};

}  // namespace math::expressions
