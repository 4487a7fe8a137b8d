/*
 * Limits the angle between two body axles by turning both bodies towards each other. prepare
 * zeroes one accumulator per body, and the projections of that solve keep updating them.
 */
#include "constraints/axle.h"

#include <algorithm>

#include "constraints/constraint_math.h"

namespace constraints {

void Axle::readJson(const JsonValue& object, const Blackboard& blackboard) {
  TwoBodyConstraintMixin<Axle>::readJson(*this, object, blackboard);
  localAxleBodyA = readVector3(object, "/LocalAxleBodyA", localAxleBodyA);
  localAxleBodyB = readVector3(object, "/LocalAxleBodyB", localAxleBodyB);
  coneMaxAngle = readFloat(object, "/ConeMaxAngle", coneMaxAngle);
  DampedSpringMixin<Axle>::readJson(*this, object);
  InverseMassWeightsMixin<Axle>::readJson(*this, object);
}

void Axle::addSchema(JsonDocument& document) {
  DampedSpringMixin<Axle>::addSchema(document);
  TwoBodyConstraintMixin<Axle>::addSchema(document);
  InverseMassWeightsMixin<Axle>::addSchema(document);
  addVector3Property(document, document, "/properties/LocalAxleBodyA");
  addVector3Property(document, document, "/properties/LocalAxleBodyB");
  addNumberProperty(document, document, "/properties/ConeMaxAngle");
}

bool Axle::isValid() const { return bodyA.isValid() && bodyB.isValid(); }

void Axle::prepare(float) { angularAccumulators[0] = angularAccumulators[1] = glm::vec3(0.0f); }

void Axle::project(float r) {
  if (!isValid()) return;
  Body& a = *bodyA.get();
  Body& b = *bodyB.get();
  const glm::vec3 axleA = turn(a.rotation, localAxleBodyA);
  const glm::vec3 axleB = turn(b.rotation, localAxleBodyB);
  if (!directionOf(axleA) || !directionOf(axleB)) return;
  const AngleAxis between = angleAxisBetween(axleA, axleB, anyPerpendicular(axleA));
  // Only the part beyond the cone is corrected: 0.5 rad between the axles with a cone of 0.2
  // leaves 0.3, while 0.1 rad leaves 0. The correction below is called with 0 too, so the
  // accumulators also pass through it inside the cone.
  const float excess = std::max(0.0f, between.angle - coneMaxAngle);
  // The axis turns A's axle towards B's, so B gets the opposite axis and closes the same gap from
  // its side.
  correctAngularPair(angularAccumulators[0], angularAccumulators[1], a, b, inverseMassWeightA, inverseMassWeightB,
                     between.axis, -between.axis, excess * correctionWeighting, r, softness, damping);
}

}  // namespace constraints
