/*
 * Places one body on a cubic curve spanned by two end bodies and turns it to follow the curve. The
 * end tangents are stored as direction and length when read, then rotated with their bodies and
 * scaled back in project. Each sweep corrects position first and rotation second, on the interp
 * body alone; the end bodies are only read.
 */
#include "constraints/spline.h"

#include <glm/geometric.hpp>

#include "constraints/constraint_math.h"

namespace constraints {
namespace {

// A JSON tangent held as its unit direction and its length (zero stays zero).
void holdTangent(const glm::vec3& tangent, glm::vec3& direction, float& length) {
  // The zero test avoids a division by zero. A tangent of (0, 0, 2) becomes direction (0, 0, 1)
  // with length 2, and their product restores it.
  length = glm::length(tangent);
  direction = length == 0.0f ? glm::vec3(0.0f) : tangent / length;
}

}  // namespace

void Spline::readJson(const JsonValue& object, const Blackboard& blackboard) {
  InterpConstraintMixin<Spline>::readJson(*this, object, blackboard);
  holdTangent(readVector3(object, "/LocalTangentEndBodyA", glm::vec3(0.0f, 1.0f, 0.0f)), localTangentEndBodyA,
              tangentLengthA);
  holdTangent(readVector3(object, "/LocalTangentEndBodyB", glm::vec3(0.0f, 1.0f, 0.0f)), localTangentEndBodyB,
              tangentLengthB);
  localTangentInterpBody = readVector3(object, "/LocalTangentInterpBody", localTangentInterpBody);
  DampedSpringMixin<Spline>::readJson(*this, object);
}

void Spline::addSchema(JsonDocument& document) {
  DampedSpringMixin<Spline>::addSchema(document);
  InterpConstraintMixin<Spline>::addSchema(document);
  addVector3Property(document, document, "/properties/LocalTangentEndBodyA");
  addVector3Property(document, document, "/properties/LocalTangentEndBodyB");
  addVector3Property(document, document, "/properties/LocalTangentInterpBody");
}

bool Spline::isValid() const { return endBodyA.isValid() && endBodyB.isValid() && interpBody.isValid(); }

// Runs before the sweeps of a solve so that both accumulators start from zero.
void Spline::prepare(float) { angularAccumulator = linearAccumulator = glm::vec3(0.0f); }

void Spline::project(float r) {
  if (!isValid()) return;
  const Body& endA = *endBodyA.get();
  const Body& endB = *endBodyB.get();
  Body& body = *interpBody.get();
  const float f = interpFactor;
  const float f2 = f * f;
  const float f3 = f2 * f;
  const glm::vec3& pointA = endA.centerOfMass;
  const glm::vec3& pointB = endB.centerOfMass;
  const glm::vec3 tangentA = turn(endA.rotation, localTangentEndBodyA) * tangentLengthA;
  const glm::vec3 tangentB = turn(endB.rotation, localTangentEndBodyB) * tangentLengthB;
  // Hermite weights: an interpFactor of 0 gives pointA and 1 gives pointB. At 0.5 the points weigh
  // 0.5 each and the tangents 0.125 and -0.125.
  const glm::vec3 p = (2.0f * f3 - 3.0f * f2 + 1.0f) * pointA + (3.0f * f2 - 2.0f * f3) * pointB +
                      (f3 - 2.0f * f2 + f) * tangentA + (f3 - f2) * tangentB;
  const glm::vec3 d = p - body.centerOfMass;
  const float distance = glm::length(d);
  // When the body is already on the curve point the direction is arbitrary, which does no harm as
  // the error is zero.
  const glm::vec3 dir = distance == 0.0f ? glm::vec3(1.0f, 0.0f, 0.0f) : d / distance;
  correctLinear(linearAccumulator, body, 1.0f, dir, distance * correctionWeighting, r, softness, damping);

  // Derivative of p with respect to f. The two point weights are exact opposites, hence the single
  // factor on the difference: at 0.5 it is -1.5, which gives 1.5 times (pointB - pointA), and both
  // tangents weigh -0.25.
  const glm::vec3 c = (6.0f * f2 - 6.0f * f) * (pointA - pointB) + (3.0f * f2 - 4.0f * f + 1.0f) * tangentA +
                      (3.0f * f2 - 2.0f * f) * tangentB;
  const float curveLength = glm::length(c);
  // Without a curve tangent the end's own tangent direction is the target, as held.
  const glm::vec3 tangent = curveLength == 0.0f ? localTangentEndBodyB : c / curveLength;
  const glm::vec3 interpTangent = turn(body.rotation, localTangentInterpBody);
  // No rotation target, or no axis to turn onto it: leave the rotation.
  if (tangent == glm::vec3(0.0f) || !directionOf(interpTangent)) return;
  // Opposite directions define no rotation axis of their own, so a perpendicular one is passed
  // along.
  const AngleAxis error = angleAxisBetween(interpTangent, tangent, anyPerpendicular(interpTangent));
  correctAngular(angularAccumulator, body, 1.0f, error.axis, error.angle * correctionWeighting, r, softness, damping);
}

}  // namespace constraints
