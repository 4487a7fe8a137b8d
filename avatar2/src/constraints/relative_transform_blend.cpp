/*
 * Moves one body towards a pose interpolated between two end bodies. Each end body contributes its
 * own pose with a local offset applied; the rotations are blended by slerp and the points
 * linearly, both with the same factor. The differences to the interp body are then corrected in
 * separately switched angular and linear steps, each with its own accumulator.
 */
#include "constraints/relative_transform_blend.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "constraints/constraint_math.h"

namespace constraints {

void RelativeTransformBlend::readJson(const JsonValue& object, const Blackboard& blackboard) {
  InterpConstraintMixin<RelativeTransformBlend>::readJson(*this, object, blackboard);
  localRotationFromEndBodyA = readQuaternion(object, "/LocalRotationFromEndBodyA", localRotationFromEndBodyA);
  localRotationFromEndBodyB = readQuaternion(object, "/LocalRotationFromEndBodyB", localRotationFromEndBodyB);
  localTranslationFromEndBodyA = readVector3(object, "/LocalTranslationFromEndBodyA", localTranslationFromEndBodyA);
  localTranslationFromEndBodyB = readVector3(object, "/LocalTranslationFromEndBodyB", localTranslationFromEndBodyB);
  linearCorrectionEnabled = readFlag(object, "/LinearCorrectionEnabled");
  angularCorrectionEnabled = readFlag(object, "/AngularCorrectionEnabled");
  DampedSpringMixin<RelativeTransformBlend>::readJson(*this, object);
}

void RelativeTransformBlend::addSchema(JsonDocument& document) {
  DampedSpringMixin<RelativeTransformBlend>::addSchema(document);
  InterpConstraintMixin<RelativeTransformBlend>::addSchema(document);
  addQuaternionProperty(document, document, "/properties/LocalRotationFromEndBodyA");
  addQuaternionProperty(document, document, "/properties/LocalRotationFromEndBodyB");
  addVector3Property(document, document, "/properties/LocalTranslationFromEndBodyA");
  addVector3Property(document, document, "/properties/LocalTranslationFromEndBodyB");
  addBooleanProperty(document, document, "/properties/LinearCorrectionEnabled");
  addBooleanProperty(document, document, "/properties/AngularCorrectionEnabled");
}

// All three bodies are needed, even when the factor would give one end no weight.
bool RelativeTransformBlend::isValid() const {
  return endBodyA.isValid() && endBodyB.isValid() && interpBody.isValid();
}

void RelativeTransformBlend::prepare(float) { linearAccumulator = angularAccumulator = glm::vec3(0.0f); }

void RelativeTransformBlend::project(float r) {
  if (!isValid()) return;
  // The ends are read through const references and receive no share of the correction; just the
  // interp body is passed to be changed.
  const Body& endA = *endBodyA.get();
  const Body& endB = *endBodyB.get();
  Body& body = *interpBody.get();
  const float f = interpFactor;
  if (angularCorrectionEnabled) {
    // Both offset rotations are in world space before the blend, and glm's slerp takes the shorter
    // arc between them.
    const glm::quat blended =
        glm::slerp(endA.rotation * localRotationFromEndBodyA, endB.rotation * localRotationFromEndBodyB, f);
    const AngleAxis error = rotationToSignedAngleAxis(blended * glm::conjugate(body.rotation));
    correctAngular(angularAccumulator, body, 1.0f, error.axis, error.angle * correctionWeighting, r, softness, damping);
  }
  if (linearCorrectionEnabled) {
    const glm::vec3 pointA = endA.centerOfMass + turn(endA.rotation, localTranslationFromEndBodyA);
    const glm::vec3 pointB = endB.centerOfMass + turn(endB.rotation, localTranslationFromEndBodyB);
    // With points (0, 0, 0) and (4, 0, 0) and f = 0.25 the target is (1, 0, 0); a body at (1, 1,
    // 0) gives d = (0, -1, 0).
    const glm::vec3 d = pointA * (1.0f - f) + pointB * f - body.centerOfMass;
    const float distance = glm::length(d);
    // A body already on target has no direction to normalise, so a fixed unit axis is used with an
    // error of 0.
    const glm::vec3 dir = distance == 0.0f ? glm::vec3(1.0f, 0.0f, 0.0f) : d / distance;
    correctLinear(linearAccumulator, body, 1.0f, dir, distance * correctionWeighting, r, softness, damping);
  }
}

}  // namespace constraints
