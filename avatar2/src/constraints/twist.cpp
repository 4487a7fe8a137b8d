/*
 * Measures the signed twist of body B around an axis of body A and turns both bodies back when it
 * falls in the forbidden part of the circle. readJson derives the wrapped limits, the forbidden
 * arc and the reference axis once, and project depends on all of them. Changing a limit or an axis
 * of body A later therefore means deriving these values again.
 */
#include "constraints/twist.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {

void Twist::readJson(const JsonValue& object, const Blackboard& blackboard) {
  TwoBodyConstraintMixin<Twist>::readJson(*this, object, blackboard);
  twistMinWrapped = wrapAngle(readFloat(object, "/TwistMinAngle", 0.0f));
  twistMaxWrapped = wrapAngle(readFloat(object, "/TwistMaxAngle", 0.0f));
  localTwistAxisBodyA = readVector3(object, "/LocalTwistAxisBodyA", localTwistAxisBodyA);
  localSwingAxisBodyA = readVector3(object, "/LocalSwingAxisBodyA", localSwingAxisBodyA);
  localSwingAxisBodyB = readVector3(object, "/LocalSwingAxisBodyB", localSwingAxisBodyB);
  maxSoftness = readFloat(object, "/MaxSoftness", maxSoftness);
  interpAngularRange = readFloat(object, "/InterpAngularRange", interpAngularRange);
  DampedSpringMixin<Twist>::readJson(*this, object);
  InverseMassWeightsMixin<Twist>::readJson(*this, object);
  // The arc runs from the maximum up to the minimum. Limits of -0.5 and 0.5 give -1 plus a full
  // turn, about 5.28. Equal limits forbid the whole circle except that one angle.
  forbiddenArc = twistMinWrapped - twistMaxWrapped;
  if (twistMinWrapped <= twistMaxWrapped) forbiddenArc += kTwoPi;
  referenceAxisBodyA = directionOf(glm::cross(localTwistAxisBodyA, localSwingAxisBodyA)).value_or(glm::vec3(0.0f));
}

void Twist::addSchema(JsonDocument& document) {
  DampedSpringMixin<Twist>::addSchema(document);
  TwoBodyConstraintMixin<Twist>::addSchema(document);
  InverseMassWeightsMixin<Twist>::addSchema(document);
  addNumberProperty(document, document, "/properties/TwistMinAngle");
  addNumberProperty(document, document, "/properties/TwistMaxAngle");
  addVector3Property(document, document, "/properties/LocalTwistAxisBodyA");
  addVector3Property(document, document, "/properties/LocalSwingAxisBodyA");
  addVector3Property(document, document, "/properties/LocalSwingAxisBodyB");
  addNumberProperty(document, document, "/properties/MaxSoftness");
  addNumberProperty(document, document, "/properties/InterpAngularRange");
}

bool Twist::isValid() const { return bodyA.isValid() && bodyB.isValid(); }

void Twist::prepare(float) { angularAccumulators[0] = angularAccumulators[1] = glm::vec3(0.0f); }

void Twist::project(float r) {
  if (!isValid() || referenceAxisBodyA == glm::vec3(0.0f)) return;
  Body& a = *bodyA.get();
  Body& b = *bodyB.get();
  const glm::vec3 twistA = turn(a.rotation, localTwistAxisBodyA);
  const glm::vec3 swingA = turn(a.rotation, localSwingAxisBodyA);
  const glm::vec3 referenceA = turn(a.rotation, referenceAxisBodyA);
  const glm::vec3 swingB = turn(b.rotation, localSwingAxisBodyB);
  // Angle of swingB around the twist axis, with swingA at zero and referenceA at a quarter turn.
  const float theta = std::atan2(glm::dot(referenceA, swingB), glm::dot(swingA, swingB));
  // Distance travelled upwards from the maximum. For limits of -0.5 and 0.5, theta 1 gives 0.5,
  // while theta 0 gives about 5.78, beyond the arc and so allowed.
  float past = theta - twistMaxWrapped;
  if (theta < twistMaxWrapped) past += kTwoPi;
  const float inside = past < forbiddenArc ? past : 0.0f;
  float f;
  // f picks the limit to return to: 0 for the maximum, 1 for the minimum, split at the middle of
  // the arc.
  if (interpAngularRange == 0.0f) {
    f = inside > forbiddenArc * 0.5f ? 1.0f : 0.0f;
  } else {
    // A ramp centred on that middle replaces the sudden switch, so the target does not jump from
    // one limit to the other.
    f = std::clamp((inside - (forbiddenArc * 0.5f - interpAngularRange * 0.5f)) / interpAngularRange, 0.0f, 1.0f);
  }
  // Adding the allowed width measures from the minimum instead. With the limits above, theta -1
  // gives 4.78 + 1 = 5.78, which wraps to -0.5.
  float error = inside + f * (kTwoPi - forbiddenArc);
  if (error > kPi) error -= kTwoPi;
  // As swingB nears the twist axis its angle becomes ill-defined, so the softness rises towards
  // maxSoftness, and never below softness.
  const float stepSoftness =
      softness + std::fabs(glm::dot(swingB, twistA)) * (std::max(softness, maxSoftness) - softness);
  correctAngularPair(angularAccumulators[0], angularAccumulators[1], a, b, inverseMassWeightA, inverseMassWeightB,
                     twistA, -twistA, error * correctionWeighting, r, stepSoftness, damping);
}

}  // namespace constraints
