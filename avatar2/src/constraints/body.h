#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "constraints/handle_pool.h"

namespace constraints {

// One rigid body, in the character space of the solver's skeleton.
struct Body {
  glm::vec3 centerOfMass{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 linearVelocity{0.0f};
  glm::vec3 angularVelocity{0.0f};  // rotation vector, radians per second
  float scale = 1.0f;
  float inverseMass = 0.0f;  // 0: immovable
  float momentOfInertia = 1.0f;
  bool integrated = true;
  bool enabled = true;

  // Puts the body on the target with the velocities that reach it in one step of 1 / r.
  void driveTo(const glm::vec3& position, const glm::quat& target, float inverseTimeStep);
  // The angular velocity that turns the body onto the target, the shorter way, in 1 / r.
  void setAngularVelocityTowards(const glm::quat& target, float inverseTimeStep);
  // Turns the body by a rotation vector; tiny vectors change nothing.
  void rotateBy(const glm::vec3& rotationVector);
};

using BodyHandle = Handle<Body>;

// The rotational inverse mass of a body: 0 when its moment of inertia is below 2^-16.
float inverseInertia(const Body& body);

}  // namespace constraints
