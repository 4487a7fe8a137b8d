/*
 * Evaluates a cubic Hermite curve between two joint transforms and writes the resulting frame to a
 * destination transform. The constructor fixes the tangent length; execute() then reads the
 * joints' current values through the stored pointers, so the transforms must outlive the node. The
 * blended rotation of both ends is turned further until the tangent axis follows the curve.
 */
#include "rig/spline_constraint_node.h"

#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>

#include "core/math/quaternion.h"
#include "rig/rig_rotations.h"

namespace runtime_rig {
namespace {

// The weights of a and b sum to 1, so with tangents of w = 0 two end points of w = 1 give w = 1.
// At s = 0.5 the four weights are 0.5, 0.5, 0.125 and -0.125.
glm::vec4 hermite(const glm::vec4& a, const glm::vec4& b, const glm::vec4& tangentA, const glm::vec4& tangentB,
                  float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2.0f * s3 - 3.0f * s2 + 1.0f) * a + (3.0f * s2 - 2.0f * s3) * b + (s3 - 2.0f * s2 + s) * tangentA +
         (s3 - s2) * tangentB;
}

}  // namespace

// Start and end are dereferenced here, so they must already hold the pose to measure: 4 units
// apart with factor 0.5 gives a tangent length of 6.
SplineConstraintNode::SplineConstraintNode(math::Transform* destination, const math::Transform* start,
                                           const math::Transform* end, float position, const glm::vec4& tangentAxis,
                                           float tangentLengthFactor, bool stable720)
    : start_(start),
      end_(end),
      destination_(destination),
      position_(position),
      tangentAxis_(tangentAxis),
      tangentLength_(3.0f * tangentLengthFactor * glm::length(start->translation - end->translation)),
      stable720_(stable720) {}

void SplineConstraintNode::execute() {
  const glm::vec3 axis = xyz(tangentAxis_);
  const glm::vec4 tangentA(math::rotateVector(start_->rotation, axis) * tangentLength_, 0.0f);
  const glm::vec4 tangentB(math::rotateVector(end_->rotation, axis) * tangentLength_, 0.0f);
  const float t = position_;
  const glm::vec4 point = hermite(start_->translation, end_->translation, tangentA, tangentB, t);
  // A forward difference serves as the curve direction; at t = 1 it samples 1.01, where the
  // polynomial is still defined.
  const glm::vec3 step = xyz(hermite(start_->translation, end_->translation, tangentA, tangentB, t + 0.01f) - point);
  const glm::quat r = stable720_ ? glm::mix(start_->rotation, end_->rotation, t)
                                 : glm::slerp(start_->rotation, end_->rotation, t);
  const glm::vec3 turnedAxis = math::rotateVector(r, axis);
  const float stepLength = glm::length(step);
  const float axisLength = glm::length(turnedAxis);
  // Coincident curve points or an axis without length give no direction: nothing is written.
  if (!(stepLength > 0.0f) || !(axisLength > 0.0f) || !std::isfinite(stepLength)) return;
  destination_->rotation = math::quatMultiply(math::rotationBetween(turnedAxis / axisLength, step / stepLength), r);
  destination_->translation = point;
  destination_->scale = (1.0f - t) * start_->scale + t * end_->scale;
}

std::string SplineConstraintNode::describe(const animation::Pose& source, const animation::Pose& target) const {
  std::ostringstream text;
  text << "Spline Constraint [Start: " << operandName(start_, sizeof(math::Transform), source, target)
       << ", End: " << operandName(end_, sizeof(math::Transform), source, target) << ", %: " << position_
       << " -> Dest: " << operandName(destination_, sizeof(math::Transform), source, target) << "]";
  return text.str();
}

}  // namespace runtime_rig
