/*
 * Writes vectors, quaternions and transforms as text to a stream, returning the stream for
 * chaining, and compares transforms component by component.
 */
#include "behavior/value_text.h"

#include <ostream>

namespace avatar::behavior {

std::ostream& writeValueText(std::ostream& stream, const Vec2f& value) {
  return stream << "[" << value.x << ", " << value.y << "]";
}

std::ostream& writeValueText(std::ostream& stream, const Vec3f& value) {
  return stream << "[" << value.x << ", " << value.y << ", " << value.z << "]";
}

std::ostream& writeValueText(std::ostream& stream, const Vec4f& value) {
  return stream << "[" << value.x << ", " << value.y << ", " << value.z << ", " << value.w << "]";
}

// The real part w comes last, although glm's constructor takes it first: the identity is written
// as [0, 0, 0, 1].
std::ostream& writeValueText(std::ostream& stream, const Quat& value) {
  return stream << "[" << value.x << ", " << value.y << ", " << value.z << ", " << value.w << "]";
}

std::ostream& writeValueText(std::ostream& stream, const math::Transform& value) {
  math::Transform::writeJsonText(stream, value);
  return stream;
}

// Compares floats exactly, with no tolerance. A NaN makes a transform unequal even to itself, and
// q and -q differ although they describe the same rotation.
bool transformsEqual(const math::Transform& a, const math::Transform& b) {
  return a.rotation.x == b.rotation.x && a.rotation.y == b.rotation.y && a.rotation.z == b.rotation.z &&
         a.rotation.w == b.rotation.w && a.translation.x == b.translation.x &&
         a.translation.y == b.translation.y && a.translation.z == b.translation.z && a.scale.x == b.scale.x &&
         a.scale.y == b.scale.y && a.scale.z == b.scale.z;
}

}  // namespace avatar::behavior
