/*
 * Implements six comparisons and two logical operators through one template, compare, and a policy
 * type per operator. compare passes a failed operand on, then tries a pair of floats, then a pair
 * of bools where the policy allows it. Any other pair goes to undefinedOperation with the
 * operator's symbol.
 */
#include <string_view>

#include "core/math/expressions/operand_checks.h"
#include "core/math/expressions/operators.h"

// Comparisons and logical operators, all giving a bool. They are defined for float with
// float (in double precision, where a NaN compares unequal to everything and counts as
// true) and, except the four orderings, for bool with bool. Both operands arrive
// computed: there is no short-circuit.
namespace math::expressions {
namespace {

struct Equal {
  static constexpr std::string_view symbol = "==";
  static constexpr bool boolOperands = true;
  // Exact, with no tolerance: in double precision 0.1 + 0.2 == 0.3 is false.
  static bool apply(double a, double b) { return a == b; }
  static bool apply(bool a, bool b) { return a == b; }
};

struct NotEqual {
  static constexpr std::string_view symbol = "!=";
  static constexpr bool boolOperands = true;
  static bool apply(double a, double b) { return !(a == b); }
  static bool apply(bool a, bool b) { return a != b; }
};

struct Greater {
  static constexpr std::string_view symbol = ">";
  // Must stay false: apply(double, double) would accept bools by silent conversion, and true >
  // false would then be defined.
  static constexpr bool boolOperands = false;
  static bool apply(double a, double b) { return a > b; }
};

struct GreaterEqual {
  static constexpr std::string_view symbol = ">=";
  static constexpr bool boolOperands = false;
  // Not the negation of Less: with a NaN operand both are false.
  static bool apply(double a, double b) { return a >= b; }
};

struct Less {
  static constexpr std::string_view symbol = "<";
  static constexpr bool boolOperands = false;
  static bool apply(double a, double b) { return a < b; }
};

struct LessEqual {
  static constexpr std::string_view symbol = "<=";
  static constexpr bool boolOperands = false;
  static bool apply(double a, double b) { return a <= b; }
};

struct And {
  static constexpr std::string_view symbol = "&&";
  static constexpr bool boolOperands = true;
  // Any non-zero number counts as true: 0.5 does, while 0.0 and -0.0 do not.
  static bool apply(double a, double b) { return a != 0.0 && b != 0.0; }
  static bool apply(bool a, bool b) { return a && b; }
};

struct Or {
  static constexpr std::string_view symbol = "||";
  static constexpr bool boolOperands = true;
  static bool apply(double a, double b) { return a != 0.0 || b != 0.0; }
  static bool apply(bool a, bool b) { return a || b; }
};

template <class Op>
Variable compare(const Variable& left, const Variable& right) {
  // Comes before the type tests, so a failed operand of && or || gives its failure whatever the
  // other side holds.
  if (const Variable* failed = failedOperand(left, right)) return *failed;
  if (left.is(ValueType::Float) && right.is(ValueType::Float)) {
    return Variable(Op::apply(left.asFloat(), right.asFloat()));
  }
  // Both sides must be bool: comparing float 1 with true matches neither pair and is undefined.
  if constexpr (Op::boolOperands) {
    if (left.is(ValueType::Bool) && right.is(ValueType::Bool)) {
      return Variable(Op::apply(left.asBool(), right.asBool()));
    }
  }
  return undefinedOperation(left, Op::symbol, right);
}

}  // namespace

Variable operator==(const Variable& left, const Variable& right) { return compare<Equal>(left, right); }
Variable operator!=(const Variable& left, const Variable& right) { return compare<NotEqual>(left, right); }
Variable operator>(const Variable& left, const Variable& right) { return compare<Greater>(left, right); }
Variable operator>=(const Variable& left, const Variable& right) { return compare<GreaterEqual>(left, right); }
Variable operator<(const Variable& left, const Variable& right) { return compare<Less>(left, right); }
Variable operator<=(const Variable& left, const Variable& right) { return compare<LessEqual>(left, right); }
// Overloading && and || gives up the built-in short-circuit, so both arguments are computed before
// the call.
Variable operator&&(const Variable& left, const Variable& right) { return compare<And>(left, right); }
Variable operator||(const Variable& left, const Variable& right) { return compare<Or>(left, right); }

}  // namespace math::expressions
