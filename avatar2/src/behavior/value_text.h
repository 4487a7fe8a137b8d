#pragma once

#include <iosfwd>

#include "behavior/value_types.h"

namespace avatar::behavior {

// "[x, y]", "[x, y, z]", "[x, y, z, w]" with the stream's float output; quaternions in
// storage order.
std::ostream& writeValueText(std::ostream& stream, const Vec2f& value);
std::ostream& writeValueText(std::ostream& stream, const Vec3f& value);
std::ostream& writeValueText(std::ostream& stream, const Vec4f& value);
std::ostream& writeValueText(std::ostream& stream, const Quat& value);
std::ostream& writeValueText(std::ostream& stream, const math::Transform& value);

}  // namespace avatar::behavior
