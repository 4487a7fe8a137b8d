#pragma once

#include "core/math/expressions/variable.h"

// The language's two-operand operators. A failed operand is passed on unchanged (the
// left one first); a pair of types an operator does not define gives a failed value
// saying so. None of them throws or keeps state.
namespace math::expressions {

Variable operator+(const Variable& left, const Variable& right);
Variable operator-(const Variable& left, const Variable& right);
Variable operator*(const Variable& left, const Variable& right);
Variable operator/(const Variable& left, const Variable& right);

Variable operator==(const Variable& left, const Variable& right);
Variable operator!=(const Variable& left, const Variable& right);
Variable operator>(const Variable& left, const Variable& right);
Variable operator>=(const Variable& left, const Variable& right);
Variable operator<(const Variable& left, const Variable& right);
Variable operator<=(const Variable& left, const Variable& right);
Variable operator&&(const Variable& left, const Variable& right);
Variable operator||(const Variable& left, const Variable& right);

}  // namespace math::expressions
