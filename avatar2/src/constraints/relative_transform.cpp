/*
 * Pulls body A and body B towards a fixed relative pose, correcting rotation and position as two
 * separately switched steps. The target comes from B's current pose and the local offsets, the
 * error is what A lacks to reach it, and both bodies take part in the correction according to
 * their weighted inverse masses. Accumulators for the two steps are kept apart and cleared
 * together in prepare.
 */
#include "constraints/relative_transform.h"

#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {

void RelativeTransform::readJson(const JsonValue& object, const Blackboard& blackboard) {
  TwoBodyConstraintMixin<RelativeTransform>::readJson(*this, object, blackboard);
  localRotationFromBodyB = readQuaternion(object, "/LocalRotationFromBodyB", localRotationFromBodyB);
  localTranslationFromBodyB = readVector3(object, "/LocalTranslationFromBodyB", localTranslationFromBodyB);
  linearCorrectionEnabled = readFlag(object, "/LinearCorrectionEnabled");
  angularCorrectionEnabled = readFlag(object, "/AngularCorrectionEnabled");
  DampedSpringMixin<RelativeTransform>::readJson(*this, object);
  InverseMassWeightsMixin<RelativeTransform>::readJson(*this, object);
}

void RelativeTransform::addSchema(JsonDocument& document) {
  DampedSpringMixin<RelativeTransform>::addSchema(document);
  TwoBodyConstraintMixin<RelativeTransform>::addSchema(document);
  InverseMassWeightsMixin<RelativeTransform>::addSchema(document);
  addQuaternionProperty(document, document, "/properties/LocalRotationFromBodyB");
  addVector3Property(document, document, "/properties/LocalTranslationFromBodyB");
  addBooleanProperty(document, document, "/properties/LinearCorrectionEnabled");
  addBooleanProperty(document, document, "/properties/AngularCorrectionEnabled");
}

bool RelativeTransform::isValid() const { return bodyA.isValid() && bodyB.isValid(); }

void RelativeTransform::prepare(float) {
  linearAccumulators[0] = linearAccumulators[1] = glm::vec3(0.0f);
  angularAccumulators[0] = angularAccumulators[1] = glm::vec3(0.0f);
}

void RelativeTransform::project(float r) {
  if (!isValid()) return;
  Body& a = *bodyA.get();
  Body& b = *bodyB.get();
  // Runs before the linear step, which reads B's rotation afresh and so works with whatever this
  // step leaves there.
  if (angularCorrectionEnabled) {
    const glm::quat target = b.rotation * localRotationFromBodyB;
    // For unit quaternions the conjugate is the inverse, so this is the world-space turn from A to
    // the target: A at 30 degrees and a target at 50 about the same axis leave 20.
    const AngleAxis error = rotationToSignedAngleAxis(target * glm::conjugate(a.rotation));
    correctAngularPair(angularAccumulators[0], angularAccumulators[1], a, b, inverseMassWeightA, inverseMassWeightB,
                       error.axis, -error.axis, error.angle * correctionWeighting, r, softness, damping);
  }
  if (linearCorrectionEnabled) {
    // From A's centre to the target point. With B unrotated at (1, 0, 0), offset (0, 2, 0) and A
    // at (1, 1, 0), d is (0, 1, 0).
    const glm::vec3 d = b.centerOfMass + turn(b.rotation, localTranslationFromBodyB) - a.centerOfMass;
    const float distance = glm::length(d);
    // Avoids dividing by zero when A is on target; the correction still runs, with an error of 0
    // along an arbitrary unit axis.
    const glm::vec3 dir = distance == 0.0f ? glm::vec3(1.0f, 0.0f, 0.0f) : d / distance;
    const LinearPairTerms terms = linearPairTerms(a, b, *this, *this, dir, -dir, r);
    correctLinearPair(linearAccumulators[0], linearAccumulators[1], a, b, terms.wA, terms.wB, dir, -dir,
                      distance * correctionWeighting, r, terms.alpha, terms.gamma, terms.inverse);
  }
}

}  // namespace constraints
