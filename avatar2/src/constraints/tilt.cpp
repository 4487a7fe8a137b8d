/*
 * Compares how far an axis on each of two bodies leans from an axis on a third body, and turns the
 * two bodies when the difference leaves its range. The third body supplies the reference direction
 * and is not itself handed to the correction. Each project call works from current rotations,
 * while the accumulators zeroed in prepare last through the sweeps of one solve.
 */
#include "constraints/tilt.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {
namespace {

glm::vec3 tiltGradient(const glm::vec3& reference, const glm::vec3& axis) {
  // Turning about this axis increases the tilt: reference (0, 1, 0) and axis (1, 0, 0) give (0, 0,
  // -1), which leads y towards x and beyond. Parallel vectors have no cross product direction, so
  // any perpendicular serves.
  return directionOf(glm::cross(reference, axis)).value_or(anyPerpendicular(axis));
}

}  // namespace

void Tilt::readJson(const JsonValue& object, const Blackboard& blackboard) {
  TwoBodyConstraintMixin<Tilt>::readJson(*this, object, blackboard);
  tiltBody = readBodyMember(object, "/TiltBody", blackboard);
  // Both limits are in radians, as they are compared with a difference of acos results.
  tiltMinAngle = readFloat(object, "/TiltMinAngle", tiltMinAngle);
  tiltMaxAngle = readFloat(object, "/TiltMaxAngle", tiltMaxAngle);
  localAxisTiltBody = readVector3(object, "/LocalAxisTiltBody", localAxisTiltBody);
  localAxisBodyA = readVector3(object, "/LocalAxisBodyA", localAxisBodyA);
  localAxisBodyB = readVector3(object, "/LocalAxisBodyB", localAxisBodyB);
  DampedSpringMixin<Tilt>::readJson(*this, object);
  InverseMassWeightsMixin<Tilt>::readJson(*this, object);
}

void Tilt::addSchema(JsonDocument& document) {
  DampedSpringMixin<Tilt>::addSchema(document);
  TwoBodyConstraintMixin<Tilt>::addSchema(document);
  InverseMassWeightsMixin<Tilt>::addSchema(document);
  addIntegerProperty(document, document, "/properties/TiltBody");
  addNumberProperty(document, document, "/properties/TiltMinAngle");
  addNumberProperty(document, document, "/properties/TiltMaxAngle");
  addVector3Property(document, document, "/properties/LocalAxisTiltBody");
  addVector3Property(document, document, "/properties/LocalAxisBodyA");
  addVector3Property(document, document, "/properties/LocalAxisBodyB");
}

bool Tilt::isValid() const { return tiltBody.isValid() && bodyA.isValid() && bodyB.isValid(); }

void Tilt::prepare(float) { angularAccumulators[0] = angularAccumulators[1] = glm::vec3(0.0f); }

void Tilt::project(float r) {
  if (!isValid()) return;
  Body& a = *bodyA.get();
  Body& b = *bodyB.get();
  const glm::vec3 reference = turn(tiltBody.get()->rotation, localAxisTiltBody);
  const glm::vec3 axisA = turn(a.rotation, localAxisBodyA);
  const glm::vec3 axisB = turn(b.rotation, localAxisBodyB);
  // An axis without a direction has no tilt to measure, so nothing is corrected.
  if (!directionOf(reference) || !directionOf(axisA) || !directionOf(axisB)) return;
  // Rounding can push the dot product slightly past 1, where acos would return NaN.
  const float tiltA = std::acos(std::clamp(glm::dot(axisA, reference), -1.0f, 1.0f));
  const float tiltB = std::acos(std::clamp(glm::dot(axisB, reference), -1.0f, 1.0f));
  const float delta = tiltB - tiltA;
  // With limits -0.1 and 0.2, a difference of 0.5 leaves 0.3 and a difference of 0 leaves nothing.
  const float excess = delta - std::min(std::max(delta, tiltMinAngle), tiltMaxAngle);
  // The opposite signs let both bodies close the gap: for a positive excess, A tilts further and B
  // tilts less.
  correctAngularPair(angularAccumulators[0], angularAccumulators[1], a, b, inverseMassWeightA, inverseMassWeightB,
                     tiltGradient(reference, axisA), -tiltGradient(reference, axisB), excess * correctionWeighting, r,
                     softness, damping);
}

}  // namespace constraints
