/*
 * Turns body A towards body B with one angular correction per projection, while B is only read.
 * prepare zeroes the accumulator that the projections of that solve then share.
 */
#include "constraints/aim.h"

#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {

void Aim::readJson(const JsonValue& object, const Blackboard& blackboard) {
  TwoBodyConstraintMixin<Aim>::readJson(*this, object, blackboard);
  localAimBodyA = readVector3(object, "/LocalAimBodyA", localAimBodyA);
  DampedSpringMixin<Aim>::readJson(*this, object);
}

void Aim::addSchema(JsonDocument& document) {
  DampedSpringMixin<Aim>::addSchema(document);
  TwoBodyConstraintMixin<Aim>::addSchema(document);
  addVector3Property(document, document, "/properties/LocalAimBodyA");
}

bool Aim::isValid() const { return bodyA.isValid() && bodyB.isValid(); }

void Aim::prepare(float) { angularAccumulator = glm::vec3(0.0f); }

void Aim::project(float r) {
  if (!isValid()) return;
  Body& a = *bodyA.get();
  const Body& b = *bodyB.get();
  const auto dir = directionOf(b.centerOfMass - a.centerOfMass);
  const glm::vec3 aim = turn(a.rotation, localAimBodyA);
  if (!dir || !directionOf(aim)) return;
  // The angle and axis carry aim onto dir: (1, 0, 0) and (0, 1, 0) give pi / 2 about +Z. For
  // parallel or opposite directions the cross product vanishes, and the perpendicular stands in as
  // axis.
  const AngleAxis error = angleAxisBetween(aim, *dir, anyPerpendicular(*dir));
  correctAngular(angularAccumulator, a, 1.0f, error.axis, error.angle * correctionWeighting, r, softness, damping);
}

}  // namespace constraints
