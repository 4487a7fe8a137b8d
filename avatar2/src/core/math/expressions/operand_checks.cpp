/*
 * Builds the failed value for an operator whose operand types do not fit, naming both types as the
 * expression's author would see them.
 */
#include "core/math/expressions/operand_checks.h"

#include <string>

namespace math::expressions {
namespace {

std::string_view messageName(ValueType type) {
  switch (type) {
    case ValueType::Float: return "float";
    case ValueType::Vec2: return "glm::vec2";
    case ValueType::Vec3: return "glm::vec3";
    case ValueType::Vec4: return "glm::vec4";
    case ValueType::Quat: return "glm::quat";
    case ValueType::Mat4x4: return "glm::mat4x4";
    case ValueType::Bool: return "bool";
    case ValueType::None: break;
  }
  return {};
}

}  // namespace

Variable undefinedOperation(const Variable& left, std::string_view symbol, const Variable& right) {
  // The test is one-sided: a float with a bool on its right gives the internal error, while a bool
  // with a float on its right gives "bool + float is not defined".
  const bool floatWithBool = left.is(ValueType::Float) && right.is(ValueType::Bool);
  if (floatWithBool || left.is(ValueType::None) || right.is(ValueType::None)) {
    return Variable::makeError("Internal error: Unsupported type");
  }
  std::string message;
  message.append(messageName(left.type())).append(" ").append(symbol).append(" ");
  message.append(messageName(right.type())).append(" is not defined");
  return Variable::makeError(std::move(message));
}

}  // namespace math::expressions
