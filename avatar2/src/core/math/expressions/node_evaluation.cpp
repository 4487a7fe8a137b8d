/*
 * Computes a validated tree bottom-up. evaluate visits the children, then evaluateSelf combines
 * their values into the node's own, leaving binary operators to evaluateBinary and calls to
 * callFunction. Problems travel in two ways: a failed Result stops the whole evaluation, while a
 * failed Variable is stored as a value and passed upwards until a binary operator or a call turns
 * it into a failed Result.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "core/math/expressions/node.h"
#include "core/math/expressions/operators.h"

namespace math::expressions {
namespace {

// The outcome of calling a built-in: its value, and whether that value is usable.
struct CallResult {
  Variable value;
  bool success;
  std::string message;
};

// A failed argument is passed on as the call's value, the first one in source order.
CallResult callFunction(const Function& function, const std::vector<Variable>& arguments) {
  const auto failed = std::find_if(arguments.begin(), arguments.end(), [](const Variable& a) { return a.failed(); });
  Variable value = failed != arguments.end() ? *failed : function(arguments);
  // Success and message must be read here, before the value is moved into the result.
  const bool success = !value.failed();
  std::string message = value.error();
  return {std::move(value), success, std::move(message)};
}

Variable power(const Variable& base, const Variable& exponent) {
  if (base.failed()) return base;
  if (exponent.failed()) return exponent;
  // The exponent's type is not tested here; evaluateBinary has already refused anything but a
  // float.
  if (!base.is(ValueType::Float)) {
    Variable refused = base;
    refused.setError("pow is only defined for floats");
    return refused;
  }
  return Variable(std::pow(base.asFloat(), exponent.asFloat()));
}

}  // namespace

Result Node::evaluate(std::vector<Variable>& arguments) {
  // An operand's value is already in place behind valuePointer, so there is nothing to compute.
  if (category == NodeCategory::Operand) return Result::ok();
  // A call keeps its last argument in left, so that argument is evaluated before the earlier ones,
  // and its failure is the one reported.
  if (left) {
    if (Result done = left->evaluate(arguments); !done.success) return done;
  }
  if (right) {
    if (Result done = right->evaluate(arguments); !done.success) return done;
  }
  return evaluateSelf(arguments);
}

// Reads left, right and function without null checks, so validate must have succeeded first. A
// successful Result does not promise a usable value: a unary operator at the root can leave a
// failed one, which the caller has to look for.
Result Node::evaluateSelf(std::vector<Variable>& arguments) {
  if (category != NodeCategory::Operator) return Result::failure("Internal error: unknown node type in AST");
  if (isBinary(kind)) return evaluateBinary();
  switch (kind) {
    case TokenKind::UnaryMinus:
      // A failure (a bool operand, say) stays in the value and travels on.
      value = *left->valuePointer * Variable(-1.0);
      return Result::ok();
    case TokenKind::Not: {
      const Variable& operand = *left->valuePointer;
      if (operand.failed()) {
        value = operand;
      } else if (operand.is(ValueType::Bool)) {
        value.set(!operand.asBool());
      } else {
        value = operand;
        value.setError("Negation is only defined for bool");
      }
      return Result::ok();
    }
    case TokenKind::Function: {
      // The scratch vector is shared by the whole tree. Filling it after the children have run
      // keeps nested calls apart: in max(min(a, b), c) the min call is finished, with its result
      // in its own node, before max clears the vector.
      collectArguments(arguments);
      CallResult called = callFunction(*function, arguments);
      if (!called.success) return Result::failure(std::move(called.message));
      value = std::move(called.value);
      return Result::ok();
    }
    // toPostfix drops a matched (, so this serves one that was never closed and passes its
    // operand's value through.
    case TokenKind::LeftBracket:
      value = *left->valuePointer;
      return Result::ok();
    // A comma only links arguments; collectArguments reads them from its children.
    case TokenKind::Comma: return Result::ok();
    default: return Result::failure("Internal error: unknown node type in AST");
  }
}

Result Node::evaluateBinary() {
  const Variable& a = *left->valuePointer;
  const Variable& b = *right->valuePointer;
  switch (kind) {
    case TokenKind::Plus: value = a + b; break;
    case TokenKind::Minus: value = a - b; break;
    case TokenKind::Multiply: value = a * b; break;
    case TokenKind::Divide: value = a / b; break;
    case TokenKind::Equal: value = a == b; break;
    case TokenKind::NotEqual: value = a != b; break;
    case TokenKind::Greater: value = a > b; break;
    case TokenKind::GreaterEqual: value = a >= b; break;
    case TokenKind::Less: value = a < b; break;
    case TokenKind::LessEqual: value = a <= b; break;
    // Both sides have been evaluated by now, so && and || do not short-circuit.
    case TokenKind::And: value = a && b; break;
    case TokenKind::Or: value = a || b; break;
    case TokenKind::Power:
      if (!b.is(ValueType::Float)) return Result::failure("Right side of the POW operator must be a float");
      value = power(a, b);
      break;
    default: return Result::failure("Internal error: unknown node type in AST");
  }
  if (!value.failed()) return Result::ok();
  std::string message = "Operation ";
  // token is the child's own token, not its whole subtree: for a * b + c the left side is printed
  // as *.
  message.append(left->token).append("(").append(a.typeName()).append(") ");
  message.append(tokenKindName(kind)).append(" ");
  message.append(right->token).append("(").append(b.typeName()).append(") ");
  message.append(" failed to compute: ").append(value.error());
  return Result::failure(std::move(message));
}

}  // namespace math::expressions
