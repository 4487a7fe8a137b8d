/*
 * Measures how far body B's centre lies off a plane carried by body A and moves the pair along the
 * plane normal to close that distance. The normal is turned into world space on each project call,
 * so it follows A's rotation, and prepare clears both accumulators.
 */
#include "constraints/plane_projection.h"

#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {

void PlaneProjection::readJson(const JsonValue& object, const Blackboard& blackboard) {
  TwoBodyConstraintMixin<PlaneProjection>::readJson(*this, object, blackboard);
  localPlaneNormalBodyA = readVector3(object, "/LocalPlaneNormalBodyA", localPlaneNormalBodyA);
  DampedSpringMixin<PlaneProjection>::readJson(*this, object);
  InverseMassWeightsMixin<PlaneProjection>::readJson(*this, object);
}

void PlaneProjection::addSchema(JsonDocument& document) {
  DampedSpringMixin<PlaneProjection>::addSchema(document);
  TwoBodyConstraintMixin<PlaneProjection>::addSchema(document);
  InverseMassWeightsMixin<PlaneProjection>::addSchema(document);
  addVector3Property(document, document, "/properties/LocalPlaneNormalBodyA");
}

bool PlaneProjection::isValid() const { return bodyA.isValid() && bodyB.isValid(); }

void PlaneProjection::prepare(float) { linearAccumulators[0] = linearAccumulators[1] = glm::vec3(0.0f); }

void PlaneProjection::project(float r) {
  if (!isValid()) return;
  Body& a = *bodyA.get();
  Body& b = *bodyB.get();
  const glm::vec3 normal = turn(a.rotation, localPlaneNormalBodyA);
  // With normal (0, 1, 0), A at (0, 1, 0) and B at (2, 1.5, 0), the unweighted error is 0.5; the
  // sideways 2 does not count.
  const float error = glm::dot(b.centerOfMass - a.centerOfMass, normal) * correctionWeighting;
  // The object is passed twice, once as its mass weights and once as its spring. Opposite
  // gradients make the bodies share the correction.
  const LinearPairTerms terms = linearPairTerms(a, b, *this, *this, normal, -normal, r);
  correctLinearPair(linearAccumulators[0], linearAccumulators[1], a, b, terms.wA, terms.wB, normal, -normal, error, r,
                    terms.alpha, terms.gamma, terms.inverse);
}

}  // namespace constraints
