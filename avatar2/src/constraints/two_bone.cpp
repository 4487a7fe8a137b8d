#include "constraints/two_bone.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "animation/pose.h"
#include "core/math/quaternion.h"
#include "constraints/constraint_math.h"

namespace constraints {
namespace {

// The quaternion (axis sin(angle / 2), cos(angle / 2)) with the axis as it comes.
glm::quat aboutAxis(const glm::vec3& axis, float angle) {
  const glm::vec3 v = axis * std::sin(angle * 0.5f);
  return glm::quat(std::cos(angle * 0.5f), v.x, v.y, v.z);
}

// The unit vector from a to b with its length; (0, 1, 0) for a zero length.
glm::vec3 boneDirection(const glm::vec3& from, const glm::vec3& to, float& length) {
  length = glm::length(to - from);
  return length == 0.0f ? glm::vec3(0.0f, 1.0f, 0.0f) : (to - from) / length;
}

float innerAngle(float adjacent, float other, float reach) {
  return std::acos(
      std::clamp((adjacent * adjacent - other * other + reach * reach) / (2.0f * reach * adjacent), -1.0f, 1.0f));
}

}  // namespace

float pivotInverseMass(const Body& body, float lever) {
  return body.momentOfInertia < kMinInertia ? 0.0f : body.inverseMass / (lever * lever + body.momentOfInertia);
}

void TwoBone::readJson(const JsonValue& object, const Blackboard& blackboard) {
  rootBody = readBodyMember(object, "/RootBody", blackboard);
  upperBody = readBodyMember(object, "/UpperBody", blackboard);
  lowerBody = readBodyMember(object, "/LowerBody", blackboard);
  endBody = readBodyMember(object, "/EndBody", blackboard);
  upperConnectionInRootSpace = readVector3(object, "/UpperConnectionInRootSpace", upperConnectionInRootSpace);
  rootConnectionInUpperSpace = readVector3(object, "/RootConnectionInUpperSpace", rootConnectionInUpperSpace);
  lowerConnectionInUpperSpace = readVector3(object, "/LowerConnectionInUpperSpace", lowerConnectionInUpperSpace);
  upperConnectionInLowerSpace = readVector3(object, "/UpperConnectionInLowerSpace", upperConnectionInLowerSpace);
  endConnectionInLowerSpace = readVector3(object, "/EndConnectionInLowerSpace", endConnectionInLowerSpace);
  lowerConnectionInEndSpace = readVector3(object, "/LowerConnectionInEndSpace", lowerConnectionInEndSpace);
  localRootForwardAxis = readVector3(object, "/LocalRootForwardAxis", localRootForwardAxis);
  localUpperForwardAxis = readVector3(object, "/LocalUpperForwardAxis", localUpperForwardAxis);
  localLowerForwardAxis = readVector3(object, "/LocalLowerForwardAxis", localLowerForwardAxis);
  localEndForwardAxis = readVector3(object, "/LocalEndForwardAxis", localEndForwardAxis);
  twistInterpFactor = readFloat(object, "/TwistInterpFactor", twistInterpFactor);
  maxHingeAngle = readFloat(object, "/MaxHingeAngle", maxHingeAngle);
  DampedSpringMixin<TwoBone>::readJson(*this, object);
  upperBoneDirection = boneDirection(rootConnectionInUpperSpace, lowerConnectionInUpperSpace, upperLength);
  lowerBoneDirection = boneDirection(upperConnectionInLowerSpace, endConnectionInLowerSpace, lowerLength);
  upperForwardPerpendicular =
      perpendicularDirection(localUpperForwardAxis, upperBoneDirection).value_or(glm::vec3(0.0f));
  lowerForwardPerpendicular =
      perpendicularDirection(localLowerForwardAxis, lowerBoneDirection).value_or(glm::vec3(0.0f));
  minReach = std::fabs(upperLength - lowerLength);
  maxReach = std::sqrt(std::max(0.0f, upperLength * upperLength + lowerLength * lowerLength -
                                          2.0f * upperLength * lowerLength * std::cos(maxHingeAngle)));
}

void TwoBone::addSchema(JsonDocument& document) {
  DampedSpringMixin<TwoBone>::addSchema(document);
  for (const char* body :
       {"/properties/RootBody", "/properties/UpperBody", "/properties/LowerBody", "/properties/EndBody"})
    addIntegerProperty(document, document, body);
  for (const char* vector : {"/properties/UpperConnectionInRootSpace", "/properties/RootConnectionInUpperSpace",
                             "/properties/LowerConnectionInUpperSpace", "/properties/UpperConnectionInLowerSpace",
                             "/properties/EndConnectionInLowerSpace", "/properties/LowerConnectionInEndSpace",
                             "/properties/LocalRootForwardAxis", "/properties/LocalUpperForwardAxis",
                             "/properties/LocalLowerForwardAxis", "/properties/LocalEndForwardAxis"})
    addVector3Property(document, document, vector);
  addNumberProperty(document, document, "/properties/TwistInterpFactor");
  addNumberProperty(document, document, "/properties/MaxHingeAngle");
}

bool TwoBone::isValid() const {
  return rootBody.isValid() && upperBody.isValid() && lowerBody.isValid() && endBody.isValid();
}

void TwoBone::prepare(float) { hingeAccumulator = 0.0f; }

void TwoBone::project(float r) {
  if (!isValid()) return;
  const Body& root = *rootBody.get();
  const Body& end = *endBody.get();
  Body& upper = *upperBody.get();
  Body& lower = *lowerBody.get();

  const glm::vec3 rootJoint = root.centerOfMass + turn(root.rotation, upperConnectionInRootSpace);
  glm::vec3 endJoint = end.centerOfMass + turn(end.rotation, lowerConnectionInEndSpace);
  const float reach = glm::length(endJoint - rootJoint);
  if (reach != 0.0f) reachDirection = (endJoint - rootJoint) / reach;
  const glm::vec3& u = reachDirection;
  const float stretch = reach > maxReach && maxReach != 0.0f ? reach / maxReach : 1.0f;
  upper.scale = lower.scale = stretch;
  if (reach < minReach) endJoint = rootJoint + minReach * u;
  const float clampedReach = std::min(maxReach, std::max(minReach, reach));

  float alpha1 = 0.0f;
  float alpha2 = 0.0f;
  if (upperLength != 0.0f && lowerLength != 0.0f) {
    if (clampedReach == 0.0f) {
      alpha1 = alpha2 = kHalfPi;
    } else {
      alpha1 = innerAngle(upperLength, lowerLength, clampedReach);
      alpha2 = innerAngle(lowerLength, upperLength, clampedReach);
    }
  }
  const float k1 = pivotInverseMass(upper, std::sin(alpha1) * upperLength * 0.5f * stretch);
  const float k2 = pivotInverseMass(lower, std::sin(alpha2) * lowerLength * 0.5f * stretch);
  const float sigma1 = alpha1 < kHalfPi ? 1.0f : -1.0f;
  const float omega1 = alpha1 < kHalfPi ? 0.0f : kPi;
  const float sigma2 = alpha2 < kHalfPi ? 1.0f : -1.0f;
  const float omega2 = alpha2 < kHalfPi ? 0.0f : kPi;

  // Lay both bones along the reach line, then bend them by their inner angles.
  const glm::quat alignedUpper =
      math::rotationBetween(turn(upper.rotation, upperBoneDirection), sigma1 * u) * upper.rotation;
  const glm::quat alignedLower =
      math::rotationBetween(turn(lower.rotation, lowerBoneDirection), sigma2 * u) * lower.rotation;
  const glm::vec3 forwardUpper = turn(alignedUpper, upperForwardPerpendicular);
  const glm::vec3 forwardLower = turn(alignedLower, lowerForwardPerpendicular);
  const glm::quat bentUpper = aboutAxis(glm::cross(forwardUpper, u), -sigma1 * alpha1 - omega1) * alignedUpper;
  const glm::quat bentLower = aboutAxis(glm::cross(forwardLower, u), sigma2 * alpha2 + omega2) * alignedLower;

  // Turn the bend plane softly toward the wanted one.
  const glm::vec3 planeUpper = sigma1 * forwardUpper;
  const glm::vec3 planeLower = sigma2 * forwardLower;
  const float beta = signedAngleBetween(planeUpper, planeLower, u);
  const float share = k1 + k2 == 0.0f ? 0.0f : k2 / (k1 + k2);
  const bool planesDefined = directionOf(planeUpper) && directionOf(planeLower);
  const glm::vec3 current = std::fabs(beta) <= kNearlyPi && planesDefined
                                ? slerpDirection(planeUpper, planeLower, std::fabs(beta), share)
                                : planeUpper;
  const glm::vec3 wanted = blendPlanarDirection(u, current, turn(root.rotation, localRootForwardAxis),
                                                turn(end.rotation, localEndForwardAxis), twistInterpFactor, twistHint);
  const float gamma = signedAngleBetween(current, wanted, u);
  const float kk = k1 + k2 == 0.0f ? 0.0f : k1 * k2 / (k1 + k2);
  const float sr2 = softness * r * r;
  const float q = inverseDenominator((1.0f + softness * damping * r) * kk + sr2);
  const float delta = (gamma - hingeAccumulator * sr2 - softness * damping * r * kk * hingeAccumulator) * q;
  hingeAccumulator += delta;
  const glm::quat upperRotation = animation::normalizedOrIdentity(aboutAxis(u, beta + kk * delta) * bentUpper);
  const glm::quat lowerRotation = animation::normalizedOrIdentity(aboutAxis(u, kk * delta) * bentLower);

  upper.rotation = upperRotation;
  upper.centerOfMass = rootJoint - stretch * math::rotateVector(upperRotation, rootConnectionInUpperSpace);
  lower.rotation = lowerRotation;
  lower.centerOfMass = endJoint - stretch * math::rotateVector(lowerRotation, endConnectionInLowerSpace);
}

}  // namespace constraints
