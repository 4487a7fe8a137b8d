/*
 * Checks a finished tree before it is evaluated and binds its calls to built-ins. A node is
 * checked before its children, so the outermost problem is reported first.
 */
#include <string>

#include "core/math/expressions/node.h"

namespace math::expressions {

Result Node::validate(std::string_view text, const FunctionTable& functions, std::vector<Variable>& arguments) {
  if (category == NodeCategory::Operand) return Result::ok();
  if (isBinary(kind)) {
    // evaluateBinary dereferences both children without looking, and this is what allows it.
    if (!left) return Result::failure(formatError(text, "Missing operand before "));
    if (!right) return Result::failure(formatError(text, "Missing operand after "));
  } else if (isUnary(kind)) {
    if (!left) return Result::failure(formatError(text, "Missing operand"));
  } else if (kind == TokenKind::Function) {
    if (Result bound = resolveFunction(functions, arguments); !bound.success) return bound;
  }
  if (left) {
    if (Result valid = left->validate(text, functions, arguments); !valid.success) return valid;
  }
  if (right) {
    if (Result valid = right->validate(text, functions, arguments); !valid.success) return valid;
  }
  return Result::ok();
}

Result Node::resolveFunction(const FunctionTable& functions, std::vector<Variable>& arguments) {
  if (!functions.hasName(token)) return Result::failure("Unknown function: " + std::string(token));
  // Nothing has been evaluated yet, so only the number of collected values matters. clamp(x, 1)
  // collects two, and since clamp is registered for three, find returns null although the name is
  // known.
  collectArguments(arguments);
  function = functions.find(token, arguments.size());
  if (function == nullptr) {
    return Result::failure("Function: " + std::string(token) + " does not take " + std::to_string(arguments.size()) +
                           " arguments");
  }
  return Result::ok();
}

}  // namespace math::expressions
