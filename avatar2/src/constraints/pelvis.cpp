/*
 * Turns the pelvis about world up until its forward matches the neck's, twisted by the average
 * angle of the two hands around the spine. Each project call measures the hands, unwraps their
 * angles against those stored by the previous call, builds an upright target direction and
 * corrects the pelvis towards it. The stored hand angles therefore carry state from call to call,
 * while prepare clears just the accumulated correction.
 */
#include "constraints/pelvis.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "behavior/signed_angle.h"
#include "core/math/quaternion.h"
#include "constraints/constraint_math.h"

namespace constraints {
namespace {

constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

// Removes the part of the neck-to-hand offset that runs along the axis, which must have unit
// length for this to work. With axis (0, 1, 0), an offset of (3, 5, 4) leaves (3, 0, 4), so the
// length is 5 and the direction (0.6, 0, 0.8).
HandDirection handDirectionAround(const Body& hand, const Body& neck, const glm::vec3& axis) {
  const glm::vec3 relative = hand.centerOfMass - neck.centerOfMass;
  const glm::vec3 perpendicular = relative - glm::dot(relative, axis) * axis;
  HandDirection result;
  result.length = glm::length(perpendicular);
  // Close to the axis a tiny movement swings the direction widely, so project keeps the stored
  // angle instead.
  result.valid = result.length > 0.01f;
  if (result.length > 0.0f) result.direction = perpendicular / result.length;
  return result;
}

float unwrapAngleNear(float a, float previous) {
  float diff = wrapAngle(a) - wrapAngle(previous);
  if (diff < 0.0f) diff += kTwoPi;
  float result = previous + diff;
  // Half a turn or more forward is taken as the shorter way back. The limit below then wins over
  // nearness: previous 4.6 with a = 4.9 first gives 4.9, then -1.383.
  if (diff >= kPi) result -= kTwoPi;
  while (std::fabs(result) > 4.712389f) result -= std::copysign(kTwoPi, result);
  return result;
}

// The vectors and the limb influence fall back to their current values, whereas the spring members
// fall back to fixed constants.
void Pelvis::readJson(const JsonValue& object, const Blackboard& blackboard) {
  localUpPelvisBody = readVector3(object, "/LocalUpPelvisBody", localUpPelvisBody);
  localForwardPelvisBody = readVector3(object, "/LocalForwardPelvisBody", localForwardPelvisBody);
  localUpNeckBody = readVector3(object, "/LocalUpNeckBody", localUpNeckBody);
  localForwardNeckBody = readVector3(object, "/LocalForwardNeckBody", localForwardNeckBody);
  limbInfluence = readFloat(object, "/LimbInfluence", limbInfluence);
  pelvisBody = readBodyMember(object, "/PelvisBody", blackboard);
  leftHandBody = readBodyMember(object, "/LeftHandBody", blackboard);
  rightHandBody = readBodyMember(object, "/RightHandBody", blackboard);
  neckBody = readBodyMember(object, "/NeckBody", blackboard);
  DampedSpringMixin<Pelvis>::readJson(*this, object);
}

void Pelvis::addSchema(JsonDocument& document) {
  DampedSpringMixin<Pelvis>::addSchema(document);
  for (const char* body :
       {"/properties/PelvisBody", "/properties/LeftHandBody", "/properties/RightHandBody", "/properties/NeckBody"})
    addIntegerProperty(document, document, body);
  for (const char* vector : {"/properties/LocalUpPelvisBody", "/properties/LocalForwardPelvisBody",
                             "/properties/LocalUpNeckBody", "/properties/LocalForwardNeckBody"})
    addVector3Property(document, document, vector);
  addNumberProperty(document, document, "/properties/LimbInfluence");
}

bool Pelvis::isValid() const {
  return pelvisBody.isValid() && leftHandBody.isValid() && rightHandBody.isValid() && neckBody.isValid();
}

void Pelvis::prepare(float) { angularAccumulator = glm::vec3(0.0f); }

void Pelvis::project(float r) {
  if (!isValid()) return;
  Body& pelvis = *pelvisBody.get();
  const Body& neck = *neckBody.get();
  const glm::vec3 upNeck = turn(neck.rotation, localUpNeckBody);
  const glm::vec3 forwardNeck = turn(neck.rotation, localForwardNeckBody);
  // Coincident centres give no direction, so world up stands in for the spine.
  const glm::vec3 spine = directionOf(neck.centerOfMass - pelvis.centerOfMass).value_or(kWorldUp);
  // Swings the neck's forward along with its up axis onto the spine, the axis around which the
  // hands are measured.
  const glm::vec3 forwardOnSpine = math::rotateVector(math::rotationBetween(upNeck, spine), forwardNeck);

  const HandDirection left = handDirectionAround(*leftHandBody.get(), neck, spine);
  const HandDirection right = handDirectionAround(*rightHandBody.get(), neck, spine);
  // The quarter turns set the rest position: a left hand at plus a quarter turn from forward and a
  // right hand at minus a quarter turn both measure 0.
  const float angleLeft =
      left.valid ? avatar::behavior::signedAngle(forwardOnSpine, left.direction, spine) - kHalfPi : leftHandAngle;
  const float angleRight =
      right.valid ? avatar::behavior::signedAngle(forwardOnSpine, right.direction, spine) + kHalfPi : rightHandAngle;
  // For an invalid hand the stored angle is both arguments, so it comes back unchanged.
  leftHandAngle = unwrapAngleNear(angleLeft, leftHandAngle);
  rightHandAngle = unwrapAngleNear(angleRight, rightHandAngle);

  const glm::vec3 forwardUpright = math::rotateVector(math::rotationBetween(upNeck, kWorldUp), forwardNeck);
  // Angles of 0.6 and 0.2 with influence 1 give a twist of 0.4; equal and opposite angles cancel.
  // The clamp matters because each angle can reach three quarters of a turn.
  const float twist = std::clamp((rightHandAngle + leftHandAngle) * limbInfluence * 0.5f, -kHalfPi, kHalfPi);
  const glm::vec3 target = math::rotateVector(glm::angleAxis(twist, kWorldUp), forwardUpright);
  const glm::vec3 upPelvis = turn(pelvis.rotation, localUpPelvisBody);
  const glm::vec3 forwardPelvis =
      math::rotateVector(math::rotationBetween(upPelvis, kWorldUp), turn(pelvis.rotation, localForwardPelvisBody));
  // Measured from the current forward to the target, so a positive error asks for a positive turn
  // about world up.
  const float error = avatar::behavior::signedAngle(forwardPelvis, target, kWorldUp) * correctionWeighting;
  correctAngular(angularAccumulator, pelvis, 1.0f, kWorldUp, error, r, softness, damping);
}

}  // namespace constraints
