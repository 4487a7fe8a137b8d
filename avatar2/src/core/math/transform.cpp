/*
 * Combines joint transforms with inverses, carries points into and out of a joint's frame and
 * prints transforms as JSON. Points go forward as translation + rotation * (scale * p); the
 * inverse runs backwards, subtracting the translation, turning by the conjugate and dividing by
 * the scale. The conjugate equals the inverse rotation only at unit length, so rotations must be
 * normalised.
 */
#include "core/math/transform.h"

#include <ostream>

#include <glm/geometric.hpp>

#include "core/math/constants.h"
#include "core/math/quaternion.h"

namespace math {
namespace {

glm::vec4 point(const glm::vec3& v) { return glm::vec4(v, 1.0f); }

}  // namespace

const Transform& Transform::identity() {
  static const Transform shared{
      quat(constants::identityRotation.x, constants::identityRotation.y,
           constants::identityRotation.z, constants::identityRotation.w),
      glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), constants::unitScale};
  return shared;
}

Transform Transform::inverseTimes(const Transform& other) const {
  const glm::quat conjugate = quat(-rotation.x, -rotation.y, -rotation.z, rotation.w);
  Transform result;
  const glm::quat r = quatMultiply(conjugate, other.rotation);
  const float length = glm::length(r);
  // A zero or NaN length fails the comparison and yields the identity rotation.
  result.rotation = length > 0.0f ? r / length : quat(0.0f, 0.0f, 0.0f, 1.0f);
  result.scale = point(glm::vec3(other.scale) / glm::vec3(scale));
  // Without rotation, translation 1 and scale 2 against other's 5 and 6 give (5 - 1) / 2 = 2 and
  // scale 3; composing back gives 1 + 2 * 2 = 5.
  result.translation = point(
      rotateVector(conjugate, glm::vec3(other.translation) - glm::vec3(translation)) / glm::vec3(scale));
  return result;
}

Transform Transform::timesInverse(const Transform& other) const {
  const glm::quat conjugate = quat(-other.rotation.x, -other.rotation.y, -other.rotation.z, other.rotation.w);
  const glm::vec3 scaleRatio = glm::vec3(scale) / glm::vec3(other.scale);
  Transform result;
  result.rotation = quatMultiply(rotation, conjugate);
  result.scale = point(scaleRatio);
  // The ratio is applied between the two turns, because scale acts along the axes of the unrotated
  // frame.
  result.translation = point(glm::vec3(translation) -
                             rotateVector(rotation, scaleRatio * rotateVector(conjugate, glm::vec3(other.translation))));
  return result;
}

glm::vec4 Transform::transformPoint(const glm::vec4& point) const {
  const glm::vec3 moved = rotateVector(rotation, glm::vec3(scale) * glm::vec3(point)) + point.w * glm::vec3(translation);
  return glm::vec4(moved, point.w * translation.w);
}

glm::vec4 Transform::inverseTransformPoint(const glm::vec4& point) const {
  const glm::quat conjugate = quat(-rotation.x, -rotation.y, -rotation.z, rotation.w);
  const glm::vec3 local = rotateVector(conjugate, glm::vec3(point) - point.w * glm::vec3(translation));
  // The division covers w as well, so scale.w has to be 1 for w to survive.
  return glm::vec4(local, point.w) / scale;
}

void Transform::writeJsonText(std::ostream& stream, const Transform& transform) {
  const glm::quat& r = transform.rotation;
  const glm::vec4& t = transform.translation;
  const glm::vec4& s = transform.scale;
  stream << "{\"rotation\": [" << r.x << ", " << r.y << ", " << r.z << ", " << r.w
         << "], \"position\": [" << t.x << ", " << t.y << ", " << t.z << "], \"scale\": ";
  // The comparison is exact: (2, 2, 2) prints as 2, while components differing in the last bit
  // print as a list.
  if (s.x == s.y && s.y == s.z) {
    stream << s.x;
  } else {
    stream << "[" << s.x << ", " << s.y << ", " << s.z << "]";
  }
  stream << "}";
}

}  // namespace math
