#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "math/transform.h"

// The small matrix and rotation helpers the IK solvers share.
namespace animation::ik {

// Below this a length, a normal or a look direction counts as degenerate.
inline constexpr float kDegenerate = 1e-6f;

inline glm::vec3 positionOf(const glm::mat4& m) { return glm::vec3(m[3]); }
// The rotation of the upper 3x3 block, not normalised.
glm::quat rotationOf(const glm::mat4& m);
// The inverse of a matrix whose last row is (0, 0, 0, 1): rotation, scale and translation.
glm::mat4 affineInverse(const glm::mat4& m);
// [rotation | position].
glm::mat4 matrixOf(const glm::quat& rotation, const glm::vec3& position);
// Translation, rotation, then the scale multiplying the axis columns.
glm::mat4 matrixOf(const math::Transform& local);
inline glm::vec3 transformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// X along d, Z along s without its part along d.
glm::quat lookRotationX(const glm::vec3& d, const glm::vec3& s);
// Z along d, Y along s without its part along d.
glm::quat lookRotationZ(const glm::vec3& d, const glm::vec3& s);
// Whether both look rotations are defined: d and s are long enough and not parallel.
bool canLook(const glm::vec3& d, const glm::vec3& s);
glm::vec3 projectOnPlane(const glm::vec3& v, const glm::vec3& n);
glm::quat rotX(float angle);
glm::quat rotZ(float angle);
// A rest offset that differs from the identity by at least 0.0001 in w.
bool isNotIdentity(const glm::quat& q);
bool isFinite(const glm::vec3& v);

}  // namespace animation::ik
