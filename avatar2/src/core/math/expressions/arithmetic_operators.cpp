/*
 * Implements +, -, * and / on Variables by unpacking both operands and handing them to one small
 * policy type per operator. arithmetic passes a failed operand through, then dispatches on the
 * left type to a helper that dispatches on the right type. A helper stores its value in result and
 * answers true, or answers false for a pair it does not define, which arithmetic reports through
 * undefinedOperation. The policies' flags settle at compile time which matrix-vector and
 * quaternion cases exist.
 */
#include <string_view>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "core/math/expressions/operand_checks.h"
#include "core/math/expressions/operators.h"

// The four arithmetic operators. Float with float is double precision; a float meeting
// a vector or matrix is rounded to single precision first, and everything else is
// glm's single-precision arithmetic (matrix products, inverses, quaternion rotation).
namespace math::expressions {
namespace {

struct Add {
  static constexpr std::string_view symbol = "+";
  // False keeps the matrix with vec4 branches from being compiled, as glm has no such sum.
  static constexpr bool matrixVector = false;
  // glm can add quaternions, but this flag leaves quaternion sums undefined in expressions.
  static constexpr bool quaternion = false;
  template <class A, class B>
  static auto apply(const A& a, const B& b) { return a + b; }
};

struct Subtract {
  static constexpr std::string_view symbol = "-";
  static constexpr bool matrixVector = false;
  static constexpr bool quaternion = false;
  template <class A, class B>
  static auto apply(const A& a, const B& b) { return a - b; }
};

// Matrix with matrix is the matrix product; a matrix meets a vec4 as a column (matrix
// on the left) or a row (vector on the left); quaternions rotate vectors.
struct Multiply {
  static constexpr std::string_view symbol = "*";
  static constexpr bool matrixVector = true;
  static constexpr bool quaternion = true;
  template <class A, class B>
  static auto apply(const A& a, const B& b) { return a * b; }
};

// Dividing by a matrix multiplies by its inverse.
struct Divide {
  static constexpr std::string_view symbol = "/";
  static constexpr bool matrixVector = true;
  // Without quaternion cases, a quaternion on either side of / is undefined, even quaternion by
  // float.
  static constexpr bool quaternion = false;
  // With a matrix, glm computes m / v as inverse(m) * v and v / m as v * inverse(m). A float
  // divided by a matrix is instead taken element by element.
  template <class A, class B>
  static auto apply(const A& a, const B& b) { return a / b; }
};

// A vector with a float or with a vector of its own size.
template <class Op, class V>
bool vectorCase(const V& v, const Variable& right, ValueType sameSize, Variable& result) {
  // The float applies to each component: (1,2,3) + 1 is (2,3,4).
  if (right.is(ValueType::Float)) {
    result.set(Op::apply(v, static_cast<float>(right.asFloat())));
    return true;
  }
  // sameSize must be the tag that belongs to V, because the lines below choose the accessor from V
  // alone.
  if (!right.is(sameSize)) return false;
  if constexpr (std::is_same_v<V, glm::vec2>) result.set(Op::apply(v, right.asVec2()));
  if constexpr (std::is_same_v<V, glm::vec3>) result.set(Op::apply(v, right.asVec3()));
  if constexpr (std::is_same_v<V, glm::vec4>) result.set(Op::apply(v, right.asVec4()));
  return true;
}

template <class Op>
bool floatLeft(double s, const Variable& right, Variable& result) {
  // Used only against vectors and matrices; the Float case below takes the unrounded s, so float
  // with float keeps double precision.
  const float single = static_cast<float>(s);
  switch (right.type()) {
    case ValueType::Float: result.set(Op::apply(s, right.asFloat())); return true;
    case ValueType::Vec2: result.set(Op::apply(single, right.asVec2())); return true;
    case ValueType::Vec3: result.set(Op::apply(single, right.asVec3())); return true;
    case ValueType::Vec4: result.set(Op::apply(single, right.asVec4())); return true;
    case ValueType::Mat4x4: result.set(Op::apply(single, right.asMat4x4())); return true;
    // Reached for a quaternion, bool or empty right operand, so float * quaternion is undefined
    // although glm offers it.
    default: return false;
  }
}

template <class Op>
bool vec3Left(const glm::vec3& v, const Variable& right, Variable& result) {
  if constexpr (Op::quaternion) {
    if (right.is(ValueType::Quat)) {
      // With the vector on the left, glm rotates by the inverse of the quaternion, so v * q undoes
      // q * v for a unit quaternion.
      result.set(Op::apply(v, right.asQuat()));
      return true;
    }
  }
  return vectorCase<Op>(v, right, ValueType::Vec3, result);
}

template <class Op>
bool vec4Left(const glm::vec4& v, const Variable& right, Variable& result) {
  // The matrix and quaternion cases come first because vectorCase rejects both types.
  if constexpr (Op::matrixVector) {
    if (right.is(ValueType::Mat4x4)) {
      result.set(Op::apply(v, right.asMat4x4()));
      return true;
    }
  }
  if constexpr (Op::quaternion) {
    if (right.is(ValueType::Quat)) {
      result.set(Op::apply(v, right.asQuat()));
      return true;
    }
  }
  return vectorCase<Op>(v, right, ValueType::Vec4, result);
}

template <class Op>
bool quatLeft(const glm::quat& q, const Variable& right, Variable& result) {
  // For operators without quaternion support the whole switch drops out and the answer is false.
  if constexpr (Op::quaternion) {
    switch (right.type()) {
      // In a product of two quaternions the right one rotates first.
      case ValueType::Quat: result.set(Op::apply(q, right.asQuat())); return true;
      case ValueType::Vec3: result.set(Op::apply(q, right.asVec3())); return true;
      // glm rotates x, y and z and carries w over unchanged.
      case ValueType::Vec4: result.set(Op::apply(q, right.asVec4())); return true;
      default: break;
    }
  }
  return false;
}

template <class Op>
bool matrixLeft(const glm::mat4& m, const Variable& right, Variable& result) {
  switch (right.type()) {
    // For + and - glm applies the float to all sixteen elements, not just the diagonal.
    case ValueType::Float: result.set(Op::apply(m, static_cast<float>(right.asFloat()))); return true;
    case ValueType::Mat4x4: result.set(Op::apply(m, right.asMat4x4())); return true;
    case ValueType::Vec4:
      // The test must be if constexpr: for Add and Subtract the call inside would not compile.
      if constexpr (Op::matrixVector) {
        result.set(Op::apply(m, right.asVec4()));
        return true;
      }
      return false;
    default: return false;
  }
}

template <class Op>
Variable arithmetic(const Variable& left, const Variable& right) {
  // Returning the failed operand itself keeps its original message through a longer expression.
  if (const Variable* failed = failedOperand(left, right)) return *failed;
  Variable result;
  bool defined = false;
  switch (left.type()) {
    case ValueType::Float: defined = floatLeft<Op>(left.asFloat(), right, result); break;
    case ValueType::Vec2: defined = vectorCase<Op>(left.asVec2(), right, ValueType::Vec2, result); break;
    case ValueType::Vec3: defined = vec3Left<Op>(left.asVec3(), right, result); break;
    case ValueType::Vec4: defined = vec4Left<Op>(left.asVec4(), right, result); break;
    case ValueType::Quat: defined = quatLeft<Op>(left.asQuat(), right, result); break;
    case ValueType::Mat4x4: defined = matrixLeft<Op>(left.asMat4x4(), right, result); break;
    // Listed without a default, so a compiler can warn when a new ValueType is not handled here.
    case ValueType::Bool:
    case ValueType::None: break;
  }
  if (!defined) return undefinedOperation(left, Op::symbol, right);
  return result;
}

}  // namespace

Variable operator+(const Variable& left, const Variable& right) { return arithmetic<Add>(left, right); }
// vec3 - vec2 reaches vectorCase, matches neither Float nor Vec3, and ends in undefinedOperation.
Variable operator-(const Variable& left, const Variable& right) { return arithmetic<Subtract>(left, right); }
// 2 * (1,2,3) goes through floatLeft and gives (2,4,6). Operand order matters for matrices and
// quaternions.
Variable operator*(const Variable& left, const Variable& right) { return arithmetic<Multiply>(left, right); }
Variable operator/(const Variable& left, const Variable& right) { return arithmetic<Divide>(left, right); }

}  // namespace math::expressions
