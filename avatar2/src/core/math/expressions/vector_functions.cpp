/*
 * Implements expression functions that make or combine vectors, quaternions and matrices. Each one
 * checks the argument types first, returns a makeError value when they do not fit, and only then
 * reads the values through the asserting accessors. The argument count and failed() are not tested
 * here, so the caller has to pass as many arguments as the function indexes and deal with failed
 * operands beforehand.
 */
#include <cmath>

#include <xmmintrin.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/math/expressions/builtin_functions.h"

// Built-ins that build or work on vectors, quaternions and matrices. Float arguments
// are rounded to single precision, and the arithmetic is single precision.
namespace math::expressions::builtins {
namespace {

// True for an empty list too, so it says nothing about the number of arguments.
bool allOf(const Arguments& arguments, ValueType type) {
  for (const Variable& argument : arguments) {
    if (!argument.is(type)) return false;
  }
  return true;
}

// Requires a Float. The language's double can lose digits here: 16777217 becomes 16777216.
float single(const Variable& value) { return static_cast<float>(value.asFloat()); }

}  // namespace

Variable vec2(const Arguments& arguments) {
  // A bool is not taken as a number: vec2(true, 1) gives the error.
  if (!allOf(arguments, ValueType::Float)) return Variable::makeError("vec2(2) supports floats only");
  return Variable(glm::vec2(single(arguments[0]), single(arguments[1])));
}

Variable vec3FromFloats(const Arguments& arguments) {
  if (!allOf(arguments, ValueType::Float)) return Variable::makeError("vec3(3) supports floats only");
  return Variable(glm::vec3(single(arguments[0]), single(arguments[1]), single(arguments[2])));
}

Variable vec3FromVec2(const Arguments& arguments) {
  if (!arguments[0].is(ValueType::Vec2) || !arguments[1].is(ValueType::Float)) {
    return Variable::makeError("vec3(2) takes a vec2 and a float");
  }
  // The vec2 fills x and y, the float z: vec2(1, 2) and 3 give (1, 2, 3).
  return Variable(glm::vec3(arguments[0].asVec2(), single(arguments[1])));
}

Variable vec4FromFloats(const Arguments& arguments) {
  if (!allOf(arguments, ValueType::Float)) return Variable::makeError("vec4(4) supports floats only");
  return Variable(
      glm::vec4(single(arguments[0]), single(arguments[1]), single(arguments[2]), single(arguments[3])));
}

Variable vec4FromVec3(const Arguments& arguments) {
  if (!arguments[0].is(ValueType::Vec3) || !arguments[1].is(ValueType::Float)) {
    return Variable::makeError("vec4(2) takes a vec3 and a float");
  }
  return Variable(glm::vec4(arguments[0].asVec3(), single(arguments[1])));
}

// The arguments are w, x, y, z: quat(1, 0, 0, 0) is the identity.
Variable quatFromFloats(const Arguments& arguments) {
  if (!allOf(arguments, ValueType::Float)) return Variable::makeError("quat(4) supports floats only");
  // The constructor of glm::quat takes w first as well, so the arguments go in unswapped. The
  // length is kept as given.
  return Variable(glm::quat(single(arguments[0]), single(arguments[1]), single(arguments[2]), single(arguments[3])));
}

// The rotation of the Euler angles x, y, z in radians; w is ignored.
Variable quatFromEuler(const Arguments& arguments) {
  if (!arguments[0].is(ValueType::Vec4)) return Variable::makeError("quat(1) takes a vec4");
  const glm::vec4& angles = arguments[0].asVec4();
  // A quaternion holds the cosine and sine of half its turn. The combined rotation turns about x
  // first, then y, then z. Angles (pi/2, 0, 0) leave cy = cz = 1 and sy = sz = 0, so w = x =
  // 0.7071 and y = z = 0.
  const float cx = std::cos(angles.x * 0.5f), sx = std::sin(angles.x * 0.5f);
  const float cy = std::cos(angles.y * 0.5f), sy = std::sin(angles.y * 0.5f);
  const float cz = std::cos(angles.z * 0.5f), sz = std::sin(angles.z * 0.5f);
  return Variable(glm::quat(cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
                            cx * cy * sz - sx * sy * cz));
}

// The four vectors are the columns.
Variable mat4x4(const Arguments& arguments) {
  if (!allOf(arguments, ValueType::Vec4)) return Variable::makeError("mat4x4(4) takes vec4, vec4, vec4, vec4");
  // When the matrix multiplies a column vector, the fourth argument is the translation column.
  return Variable(glm::mat4(arguments[0].asVec4(), arguments[1].asVec4(), arguments[2].asVec4(), arguments[3].asVec4()));
}

Variable dot(const Arguments& arguments) {
  const Variable& a = arguments[0];
  const Variable& b = arguments[1];
  // With equal types one switch covers both operands. Mixed pairs, and equal types without a case
  // such as two quats, end at the error below.
  if (a.type() == b.type()) {
    switch (a.type()) {
      case ValueType::Vec2: return Variable(static_cast<double>(glm::dot(a.asVec2(), b.asVec2())));
      case ValueType::Vec3: return Variable(static_cast<double>(glm::dot(a.asVec3(), b.asVec3())));
      case ValueType::Vec4: return Variable(static_cast<double>(glm::dot(a.asVec4(), b.asVec4())));
      default: break;
    }
  }
  return Variable::makeError("dot(2) supports vec2/vec3/vec4 only");
}

// Turns the vec2 counter-clockwise by the angle in radians.
Variable rotate(const Arguments& arguments) {
  if (!arguments[0].is(ValueType::Vec2) || !arguments[1].is(ValueType::Float)) {
    return Variable::makeError("rotate(2) takes a vec2 and a float");
  }
  const glm::vec2& v = arguments[0].asVec2();
  const float angle = single(arguments[1]);
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // For (1, 0) and pi/2, c is near 0 and s is 1, giving (0, 1).
  return Variable(glm::vec2(v.x * c - v.y * s, v.y * c + v.x * s));
}

Variable cross(const Arguments& arguments) {
  if (!allOf(arguments, ValueType::Vec3)) return Variable::makeError("cross(2) supports vec3 only");
  return Variable(glm::cross(arguments[0].asVec3(), arguments[1].asVec3()));
}

// Zero vectors give NaN components; a zero quaternion gives the identity. A vec4 is
// scaled by the processor's approximate reciprocal square root.
Variable normalize(const Arguments& arguments) {
  const Variable& v = arguments[0];
  switch (v.type()) {
    case ValueType::Vec2: return Variable(v.asVec2() * (1.0f / std::sqrt(glm::dot(v.asVec2(), v.asVec2()))));
    case ValueType::Vec3: return Variable(v.asVec3() * (1.0f / std::sqrt(glm::dot(v.asVec3(), v.asVec3()))));
    case ValueType::Vec4: {
      const float lengthSquared = glm::dot(v.asVec4(), v.asVec4());
      // The estimate has a relative error of up to 1.5 * 2^-12, about 0.00037, so the length comes
      // out near 1 and must not be compared with 1 exactly.
      return Variable(v.asVec4() * _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(lengthSquared))));
    }
    case ValueType::Quat: {
      const glm::quat& q = v.asQuat();
      const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
      // Tested before the division; a NaN length fails this comparison and carries on into NaN
      // components.
      if (length <= 0.0f) return Variable(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      const float inverse = 1.0f / length;
      return Variable(glm::quat(q.w * inverse, q.x * inverse, q.y * inverse, q.z * inverse));
    }
    default: return Variable::makeError("normalize() supports vec2/vec3/vec4/quat only");
  }
}

}  // namespace math::expressions::builtins
