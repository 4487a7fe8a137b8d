// Math expressions: the text after the first byte is compiled; when it parses, each of
// its variables is bound to a value of one of the language's seven types (the first
// byte less '0' picks the type of the first, in the order float, vec2, vec3, vec4, quat,
// mat4x4, bool; the next variables take the following types) and the expression is
// evaluated once.
#include <cstddef>
#include <cstdint>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "core/math/expressions/expression.h"

namespace {

void bind(math::expressions::Variable& variable, unsigned type) {
  switch (type % 7) {
    case 0: variable.set(-2.5); break;
    case 1: variable.set(glm::vec2(1.0f, -0.0f)); break;
    case 2: variable.set(glm::vec3(0.0f, 3.0f, -1.0f)); break;
    case 3: variable.set(glm::vec4(1.0f, 2.0f, 3.0f, 4.0f)); break;
    case 4: variable.set(glm::quat(0.7071068f, 0.0f, 0.7071068f, 0.0f)); break;
    case 5: variable.set(glm::mat4(2.0f)); break;
    default: variable.set(true); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  math::expressions::CompiledExpression compiled = math::expressions::Expression::compile(text);
  math::expressions::Expression& expression = compiled.expression;
  if (!expression.isInitialized()) return 0;
  unsigned type = static_cast<std::uint8_t>(data[0] - '0');
  for (const auto& info : expression.getVariables()) {
    if (math::expressions::Variable* variable = expression.findVariable(info.name)) bind(*variable, type++);
  }
  (void)expression.evaluate();
  return 0;
}
