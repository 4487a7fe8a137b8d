#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace runtime_rig {

// The rotation whose X axis points along f and whose Z axis leans toward the part of h
// perpendicular to f.
glm::quat aimRotation(const glm::vec3& f, const glm::vec3& h);
// The rotation with X = x (a unit vector), Z = normalize(x × n), Y = Z × X.
glm::quat limbRotation(const glm::vec3& x, const glm::vec3& n);

inline glm::quat conjugate(const glm::quat& q) { return glm::quat(q.w, -q.x, -q.y, -q.z); }
inline glm::vec3 xyz(const glm::vec4& v) { return glm::vec3(v); }

}  // namespace runtime_rig
