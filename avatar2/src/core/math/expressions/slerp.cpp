#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/math/expressions/builtin_functions.h"

// Spherical interpolation of two vec2, two vec3 or two quats, in single precision.
namespace math::expressions::builtins {
namespace {

// Along the shorter arc; nearly equal quaternions are blended linearly, unnormalised.
glm::quat slerpQuat(const glm::quat& a, glm::quat b, float t) {
  float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (c < 0.0f) {
    b = -b;
    c = -c;
  }
  if (c > 1.0f - 0x1p-23f) {
    return glm::quat(a.w * (1 - t) + b.w * t, a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t,
                     a.z * (1 - t) + b.z * t);
  }
  const float theta = std::acos(c);
  const float wa = std::sin((1.0f - t) * theta);
  const float wb = std::sin(t * theta);
  const float s = std::sin(theta);
  return glm::quat((wa * a.w + wb * b.w) / s, (wa * a.x + wb * b.x) / s, (wa * a.y + wb * b.y) / s,
                   (wa * a.z + wb * b.z) / s);
}

// a turned by the angle, for b pointing the opposite way: a vec2 counter-clockwise, a
// vec3 about the axis made with the unit axis of its smallest component.
glm::vec2 turnOpposite(const glm::vec2& a, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return glm::vec2(c * a.x - s * a.y, s * a.x + c * a.y);
}

glm::vec3 turnOpposite(const glm::vec3& a, float angle) {
  const glm::vec3 magnitude = glm::abs(a);
  glm::vec3 axis(0.0f, 0.0f, 1.0f);
  if (magnitude.x < magnitude.y && magnitude.x < magnitude.z) {
    axis = glm::vec3(1.0f, 0.0f, 0.0f);
  } else if (magnitude.y < magnitude.z) {
    axis = glm::vec3(0.0f, 1.0f, 0.0f);
  }
  const glm::vec3 perpendicular = glm::normalize(glm::cross(a, axis));
  return std::cos(angle) * a + std::sin(angle) * perpendicular;
}

// The inputs are not normalised; parallel vectors are blended linearly and opposite
// ones turned.
template <class V>
V slerpVector(const V& a, const V& b, float t) {
  const float d = glm::dot(a, b);
  const float theta = std::acos(glm::clamp(d, -1.0f, 1.0f));
  const float s = std::sin(theta);
  if (s >= 1e-5f) return (std::sin((1.0f - t) * theta) * a + std::sin(t * theta) * b) / s;
  if (d > 0.0f) return a * (1.0f - t) + b * t;
  return turnOpposite(a, t * theta);
}

}  // namespace

Variable slerp(const Arguments& arguments) {
  const Variable& a = arguments[0];
  const Variable& b = arguments[1];
  if (a.type() == b.type() && arguments[2].is(ValueType::Float)) {
    const float t = static_cast<float>(arguments[2].asFloat());
    switch (a.type()) {
      case ValueType::Vec2: return Variable(slerpVector(a.asVec2(), b.asVec2(), t));
      case ValueType::Vec3: return Variable(slerpVector(a.asVec3(), b.asVec3(), t));
      case ValueType::Quat: return Variable(slerpQuat(a.asQuat(), b.asQuat(), t));
      default: break;
    }
  }
  return Variable::makeError("slerp(3) takes two vec2/vec3/quat and a float");
}

}  // namespace math::expressions::builtins
