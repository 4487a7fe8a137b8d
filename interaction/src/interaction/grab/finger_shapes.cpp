/*
 * Measures the shape of one finger from a hand's joint poses: angles in degrees for curl, flexion
 * and abduction, a distance for opposition. getValue only dispatches; the measures pick their
 * joints by finger number, mostly through the tables below, and the angles come from signedAngle.
 * Nothing is kept between calls. The finger must be 0 to 4, because it indexes the tables
 * directly.
 */
#include "interaction/grab/finger_shapes.h"

#include <cmath>

namespace tacx::interaction::grab {
namespace {

constexpr int fingerJointChains[kFingerCount][4] = {
    {3, 4, 5, 19}, {6, 7, 8, 20}, {9, 10, 11, 21}, {12, 13, 14, 22}, {16, 17, 18, 23}};
constexpr int knuckleJoints[kFingerCount] = {4, 6, 9, 12, 16};
constexpr KYX::Vector3 kForward{0, 0, -1};
constexpr KYX::Vector3 kUp{0, 1, 0};
constexpr float kDegrees = 57.29578f;

// Angle at a joint between the bones to its two neighbours, with the joint's own axis deciding the
// side. Negative angles wrap, so -170 becomes 190 and a bend past straight goes on rising above
// 180.
float jointAngle(const KYX::Pose& previous, const KYX::Pose& joint, const KYX::Pose& next) {
  KYX::Vector3 axis = -joint.rotation.rotate(kForward);
  float a = signedAngle(previous.position - joint.position, next.position - joint.position, axis);
  return a < 0 ? a + 360 : a;
}

KYX::Vector3 position(const HandJointPoses& hand, int joint) { return hand.jointPoses[joint].position; }

}  // namespace

float signedAngle(KYX::Vector3 u, KYX::Vector3 v, KYX::Vector3 axis) {
  float c = KYX::dot(u, v) / std::sqrt(u.squaredLength() * v.squaredLength());
  // Rounding can push the cosine just outside [-1, 1], where acos gives NaN, so the ends are
  // handled apart.
  float theta = c > 1 ? 0 : (c < -1 ? 3.1415927f * kDegrees : std::acos(c) * kDegrees);
  return KYX::dot(KYX::cross(u, v), axis) > 0 ? -theta : theta;
}

float FingerShapes::getValue(int finger, Measure measure, const HandJointPoses& hand) const {
  switch (measure) {
    case Measure::Curl: return getCurl(finger, hand);
    case Measure::Flexion: return getFlexion(finger, hand);
    case Measure::Abduction: return getAbduction(finger, hand);
    case Measure::Opposition: return getOpposition(finger, hand);
  }
  return 0;
}

float FingerShapes::getCurl(int finger, const HandJointPoses& hand) const {
  const int* chain = fingerJointChains[finger];
  float sum = 0;
  // Only the two inner joints of the chain have a neighbour on both sides; angles of 180 and 200
  // average to 190.
  for (int i = 1; i < 3; ++i) {
    sum += jointAngle(hand.jointPoses[chain[i - 1]], hand.jointPoses[chain[i]], hand.jointPoses[chain[i + 1]]);
  }
  return sum / 2;
}

float FingerShapes::getFlexion(int finger, const HandJointPoses& hand) const {
  KYX::Vector3 w = hand.jointPoses[knuckleJoints[finger]].rotation.rotate(kUp);
  // Drops the part along kForward, so the angle is measured in the x-y plane. A knuckle whose up
  // points to +x gives 90 + 180 = 270, one pointing to -x gives 90.
  KYX::Vector3 p = w - kForward * (KYX::dot(kForward, w) / KYX::dot(kForward, kForward));
  return signedAngle(kUp, p, {0, 0, 1}) + 180;
}

float FingerShapes::getAbduction(int finger, const HandJointPoses& hand) const {
  // The little finger has no next neighbour, and finger + 1 would run past the table.
  if (finger == 4) return 0;
  KYX::Vector3 a = position(hand, knuckleJoints[finger]);
  KYX::Vector3 b = position(hand, knuckleJoints[finger + 1]);
  KYX::Vector3 mid = a * 0.5f + b * 0.5f;
  KYX::Vector3 d1 = position(hand, 19 + finger) - (finger == 0 ? a : mid);
  KYX::Vector3 d2 = position(hand, 20 + finger) - mid;
  // The axis is the cross product itself, so the sign does not tell the side: a spread of 30
  // degrees comes out as -30.
  return signedAngle(d1, d2, KYX::cross(d1, d2));
}

float FingerShapes::getOpposition(int finger, const HandJointPoses& hand) const {
  if (finger == 0) return 0;
  return KYX::distance(position(hand, 19 + finger), position(hand, 19));
}

}  // namespace tacx::interaction::grab
