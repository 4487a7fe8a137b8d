/*
 * Keeps one value in a union beside a type tag and an error text. Each set overload writes its
 * union member, then calls holdValueOf, which brings the tag into line and clears the error. The
 * default constructor takes the same path, and the two factories start from its result and change
 * just the error or the tag.
 */
#include "core/math/expressions/variable.h"

#include <limits>
#include <type_traits>
#include <utility>

namespace math::expressions {

// A union member with a copy constructor of its own would delete the defaulted copies of Variable.
static_assert(std::is_trivially_copyable_v<glm::mat4> && std::is_trivially_copyable_v<glm::quat>,
              "the value storage is copied as plain bytes");

Variable::Variable() noexcept { set(std::numeric_limits<double>::quiet_NaN()); }

Variable Variable::makeError(std::string message) noexcept {
  Variable failed;
  // The message must not be empty: failed() tests the text alone.
  failed.error_ = std::move(message);
  return failed;
}

Variable Variable::makeEmpty() noexcept {
  Variable empty;
  // The NaN stays in the storage and failed() is false, so callers have to test the type.
  empty.type_ = ValueType::None;
  return empty;
}

std::string Variable::typeName() const {
  switch (type_) {
    case ValueType::Float: return "float";
    case ValueType::Vec2: return "vec2";
    case ValueType::Vec3: return "vec3";
    case ValueType::Vec4: return "vec4";
    case ValueType::Quat: return "quat";
    case ValueType::Mat4x4: return "mat4x4";
    case ValueType::Bool: return "bool";
    case ValueType::None: break;
  }
  return "Internal error";
}

void Variable::holdValueOf(ValueType type) noexcept {
  type_ = type;
  error_.clear();
}

void Variable::set(double value) noexcept {
  storage_.f = value;
  holdValueOf(ValueType::Float);
}

void Variable::set(const glm::vec2& value) noexcept {
  storage_.v2 = value;
  holdValueOf(ValueType::Vec2);
}

void Variable::set(const glm::vec3& value) noexcept {
  storage_.v3 = value;
  holdValueOf(ValueType::Vec3);
}

void Variable::set(const glm::vec4& value) noexcept {
  storage_.v4 = value;
  holdValueOf(ValueType::Vec4);
}

void Variable::set(const glm::quat& value) noexcept {
  storage_.q = value;
  holdValueOf(ValueType::Quat);
}

void Variable::set(const glm::mat4& value) noexcept {
  storage_.m = value;
  holdValueOf(ValueType::Mat4x4);
}

void Variable::set(bool value) noexcept {
  storage_.b = value;
  holdValueOf(ValueType::Bool);
}

}  // namespace math::expressions
