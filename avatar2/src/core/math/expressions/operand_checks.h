#pragma once

#include <string_view>

#include "core/math/expressions/variable.h"

namespace math::expressions {

// The failed operand an operation passes on, the left one first; null when both are
// usable.
inline const Variable* failedOperand(const Variable& left, const Variable& right) noexcept {
  if (left.failed()) return &left;
  if (right.failed()) return &right;
  return nullptr;
}

// The failed value of an operator applied to a pair of types it does not define:
// "glm::vec3 + glm::vec2 is not defined", or "Internal error: Unsupported type" for an
// operand of no type and for a float meeting a bool on its right.
Variable undefinedOperation(const Variable& left, std::string_view symbol, const Variable& right);

}  // namespace math::expressions
