/*
 * Turns one body about its twist axis towards a swing direction blended from the poles of two end
 * bodies. Each pole is first carried into the interp body's twist frame, so that a difference in
 * where the twist axes point does not count as twist. The end bodies are only read, and the
 * accumulator zeroed in prepare serves the sweeps of one solve.
 */
#include "constraints/twist_blend.h"

#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {

void TwistBlend::readJson(const JsonValue& object, const Blackboard& blackboard) {
  InterpConstraintMixin<TwistBlend>::readJson(*this, object, blackboard);
  localPoleAxisA = readVector3(object, "/LocalPoleAxisA", localPoleAxisA);
  localPoleAxisB = readVector3(object, "/LocalPoleAxisB", localPoleAxisB);
  localTwistAxisA = readVector3(object, "/LocalTwistAxisA", localTwistAxisA);
  localTwistAxisB = readVector3(object, "/LocalTwistAxisB", localTwistAxisB);
  localTwistAxis = readVector3(object, "/LocalTwistAxis", localTwistAxis);
  localSwingAxis = readVector3(object, "/LocalSwingAxis", localSwingAxis);
  DampedSpringMixin<TwistBlend>::readJson(*this, object);
}

void TwistBlend::addSchema(JsonDocument& document) {
  DampedSpringMixin<TwistBlend>::addSchema(document);
  InterpConstraintMixin<TwistBlend>::addSchema(document);
  addVector3Property(document, document, "/properties/LocalTwistAxis");
  addVector3Property(document, document, "/properties/LocalSwingAxis");
  addVector3Property(document, document, "/properties/LocalPoleAxisA");
  addVector3Property(document, document, "/properties/LocalPoleAxisB");
}

bool TwistBlend::isValid() const { return endBodyA.isValid() && endBodyB.isValid() && interpBody.isValid(); }

void TwistBlend::prepare(float) { angularAccumulator = glm::vec3(0.0f); }

void TwistBlend::project(float r) {
  if (!isValid()) return;
  const Body& endA = *endBodyA.get();
  const Body& endB = *endBodyB.get();
  Body& body = *interpBody.get();
  const glm::vec3 twist = turn(body.rotation, localTwistAxis);
  const glm::vec3 swing = turn(body.rotation, localSwingAxis);
  // Without both axes there is no swing to measure, so the body keeps its rotation.
  if (!directionOf(twist) || !directionOf(swing)) return;
  // A perpendicular handed to the arc rotation, because opposite twist axes leave its axis open.
  const glm::vec3 side = anyPerpendicular(twist);
  // An end's pole seen as if its own twist axis lay along the interp body's.
  const auto pole = [&](const Body& end, const glm::vec3& localPole, const glm::vec3& localTwist) {
    const glm::vec3 seen = turn(end.rotation, localPole);
    // Tells a given twist axis from one left at zero: a unit axis has a squared length of 1 and
    // passes. Writing the test as a negation sends NaN down the same path as zero, where the pole
    // is used unaligned.
    if (!(glm::dot(localTwist, localTwist) > 0.5f)) return seen;
    // The rotation that brings the end's twist axis onto the interp body's is applied to the pole
    // as well, which leaves just the twist of that end.
    return turn(shortestArcRotation(turn(end.rotation, localTwist), twist, side), seen);
  };
  const glm::vec3 target = blendPlanarDirection(twist, swing, pole(endA, localPoleAxisA, localTwistAxisA),
                                                pole(endB, localPoleAxisB, localTwistAxisB), interpFactor, swingHint);
  // If swing and target are opposite, the twist axis is the one to turn about, since another would
  // tip the body off it.
  const AngleAxis error = angleAxisBetween(swing, target, twist);
  // The full weight goes to the interp body, as no other body shares this correction.
  correctAngular(angularAccumulator, body, 1.0f, error.axis, error.angle * correctionWeighting, r, softness, damping);
}

}  // namespace constraints
