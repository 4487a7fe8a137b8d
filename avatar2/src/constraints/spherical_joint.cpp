/*
 * Keeps two body-fixed points within a distance range by moving both bodies along the line between
 * the points and, when angular correction is on, turning them as well. prepare zeroes the
 * accumulators once per solve, and each project call then measures the error anew from the current
 * body poses. Linear and angular parts share one denominator, so it must be complete before either
 * is applied.
 */
#include "constraints/spherical_joint.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {

void SphericalJoint::readJson(const JsonValue& object, const Blackboard& blackboard) {
  TwoBodyConstraintMixin<SphericalJoint>::readJson(*this, object, blackboard);
  localConnectionBodyA = readVector3(object, "/LocalConnectionBodyA", localConnectionBodyA);
  localConnectionBodyB = readVector3(object, "/LocalConnectionBodyB", localConnectionBodyB);
  maxDistance = readFloat(object, "/MaxDistance", maxDistance);
  minDistance = readFloat(object, "/MinDistance", minDistance);
  angularCorrectionEnabled = readFlag(object, "/AngularCorrectionEnabled");
  DampedSpringMixin<SphericalJoint>::readJson(*this, object);
  InverseMassWeightsMixin<SphericalJoint>::readJson(*this, object);
}

// The property names have to stay the same as the pointers in readJson, or a member would be read
// without having been described.
void SphericalJoint::addSchema(JsonDocument& document) {
  DampedSpringMixin<SphericalJoint>::addSchema(document);
  TwoBodyConstraintMixin<SphericalJoint>::addSchema(document);
  InverseMassWeightsMixin<SphericalJoint>::addSchema(document);
  addVector3Property(document, document, "/properties/LocalConnectionBodyA");
  addVector3Property(document, document, "/properties/LocalConnectionBodyB");
  addNumberProperty(document, document, "/properties/MinDistance");
  addNumberProperty(document, document, "/properties/MaxDistance");
  addBooleanProperty(document, document, "/properties/AngularCorrectionEnabled");
}

bool SphericalJoint::isValid() const { return bodyA.isValid() && bodyB.isValid(); }

void SphericalJoint::prepare(float) {
  linearAccumulators[0] = linearAccumulators[1] = glm::vec3(0.0f);
  angularAccumulators[0] = angularAccumulators[1] = glm::vec3(0.0f);
}

void SphericalJoint::project(float r) {
  if (!isValid()) return;
  Body& a = *bodyA.get();
  Body& b = *bodyB.get();
  // The lever arm from the centre of mass to the point: the local point is rotated first and
  // scaled afterwards.
  const glm::vec3 connectionA = turn(a.rotation, localConnectionBodyA) * a.scale;
  const glm::vec3 connectionB = turn(b.rotation, localConnectionBodyB) * b.scale;
  const glm::vec3 d = (b.centerOfMass + connectionB) - (a.centerOfMass + connectionA);
  const float distance = glm::length(d);
  // Signed distance outside the range, zero within it. With a range of 1 to 2, a distance of 2.5
  // gives 0.5, 0.4 gives -0.6 and 1.5 gives 0. The upper limit is applied last, so it wins if the
  // limits are crossed.
  const float excess = distance - std::min(std::max(distance, minDistance), maxDistance);
  // Coincident points pushed apart have no direction of their own: take +x.
  const glm::vec3 dir = excess == 0.0f || distance == 0.0f ? glm::vec3(1.0f, 0.0f, 0.0f) : d / distance;
  const float error = excess * correctionWeighting;
  LinearPairTerms terms = linearPairTerms(a, b, *this, *this, dir, -dir, r);
  if (!angularCorrectionEnabled) {
    correctLinearPair(linearAccumulators[0], linearAccumulators[1], a, b, terms.wA, terms.wB, dir, -dir, error, r,
                      terms.alpha, terms.gamma, terms.inverse);
    return;
  }
  // Turning effect of a push along dir at each point. An arm of (0, 1, 0) with dir (1, 0, 0) gives
  // (0, 0, -1), while an arm parallel to dir gives zero and no turn. B's factors are swapped
  // because B is pushed along -dir.
  const glm::vec3 gradientA = glm::cross(connectionA, dir);
  const glm::vec3 gradientB = glm::cross(dir, connectionB);
  // The pair weight scales the inertia term too, so a weight of zero also stops the body from
  // turning.
  const float turnA = terms.wA * inverseInertia(a);
  const float turnB = terms.wB * inverseInertia(b);
  const float dirSquared = glm::dot(dir, dir);
  // Replaces the purely linear inverse, since rotation now takes up part of the same error.
  // Keeping the old value would make the moves and turns together overshoot.
  terms.inverse = inverseDenominator((1.0f + terms.gamma * r) *
                                         (glm::dot(gradientA, gradientA) * turnA +
                                          glm::dot(gradientB, gradientB) * turnB + dirSquared * (terms.wA + terms.wB)) +
                                     terms.alpha);
  correctLinearPair(linearAccumulators[0], linearAccumulators[1], a, b, terms.wA, terms.wB, dir, -dir, error, r,
                    terms.alpha, terms.gamma, terms.inverse);
  applyAngular(angularAccumulators[0], a, turnA, gradientA, error, r, terms.alpha, terms.gamma, terms.inverse);
  applyAngular(angularAccumulators[1], b, turnB, gradientB, error, r, terms.alpha, terms.gamma, terms.inverse);
}

}  // namespace constraints
