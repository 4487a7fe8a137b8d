/*
 * Runs the per-frame step that gives each hand a pose whether or not it is tracked. It writes live
 * wrists and rest poses into the scene slots, lets the categorization choose a source for each
 * hand, and has the animators blend toward that choice. Rest poses hang from shoulders placed by a
 * smoothed head heading, which is carried from frame to frame. The slots must be filled before the
 * categorization and the animators read them.
 */
#include "quillet/hand_pose_synthesis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Quat headingOf(const Quat& head) {
  const float x = head[0], y = head[1], z = head[2], w = head[3];
  float yaw = 0.0f;
  // With the head pitched almost straight up or down the yaw is undefined, and 0 is used. A turn
  // of 90 degrees about y gives atan2(1, 0), which is 90 degrees.
  if (std::fabs(2.0f * (w * x - y * z)) <= 0.9999999f)
    yaw = std::atan2(2.0f * (w * y + x * z), w * w + z * z - x * x - y * y);
  return normalized(axisAngleQuaternion({0.0f, 1.0f, 0.0f}, yaw));
}

Quat rotationOf(const Vec3& axis, float angle) { return axisAngleQuaternion(axis, angle); }

Pose makePose(const Quat& rotation, const Vec3& position) {
  Pose pose;
  for (int i = 0; i < 4; ++i) pose.rotation[i] = rotation[i];
  for (int i = 0; i < 3; ++i) pose.position[i] = position[i];
  return pose;
}

Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

}  // namespace

HandPoseSynthesis::HandPoseSynthesis() = default;

Quat HandPoseSynthesis::smoothHeading(const Quat& heading, bool allTracked, float timeStep) {
  // With both hands tracked, or on the first frame, the heading is taken as it is and the
  // smoothing starts afresh.
  if (!hasPreviousHeading || allTracked) {
    turning = false;
    headingRamp = 0.0f;
    return heading;
  }
  const float d = std::fabs(dot(heading, previousHeading));
  // Rounding can bring d above 1, where acos would give NaN.
  const float angle = d > 1.0f ? 0.0f : 2.0f * std::acos(d);
  const float ramp = headingRampTime > 0.0f ? timeStep / headingRampTime : 0.0f;
  float f;
  // Within 0.01 rad a turn counts as finished, and the ramp runs back down toward 0.
  if (angle < 0.01f) {
    turning = false;
    headingRamp = headingRampTime > 0.0f ? std::max(headingRamp - ramp, 0.0f) : 0.0f;
    f = headingRamp;
  } else if (turning || angle > headingTurnThreshold) {
    // Once past the threshold, the turn keeps full weight until the heading is within 0.01 rad,
    // even when the angle drops below the threshold on the way.
    turning = true;
    f = 1.0f;
  } else {
    f = headingRampTime <= 0.0f || headingRamp >= 1.0f ? 1.0f : std::min(headingRamp + ramp, 1.0f);
  }
  headingRamp = f;
  // The fraction of the remaining angle covered this frame is capped at 1 so that it cannot
  // overshoot. With f 0.5, a rate of 4 and a step of 0.02 s it is 0.04.
  const float n = std::min(f * headingRate * timeStep, 1.0f);
  const Quat step = power(multiply(heading, conjugate(previousHeading)), n);
  return normalized(multiply(step, previousHeading));
}

void HandPoseSynthesis::placeRestPoses(const InputFrame& frame, const Quat& heading) {
  const CategorizationSettings& settings = categorization.settings();
  const Vec3 head = toVec3(frame.head.position);
  const Vec3 offsets[2] = {toVec3(settings.shoulderOffsetLeft), toVec3(settings.shoulderOffsetRight)};
  for (int h = 0; h < 2; ++h) {
    // Only the heading turns the offset, so nodding or tilting the head does not swing the
    // shoulders.
    const Vec3 anchor = add(head, rotateVector(heading, offsets[h]));
    for (int i = 0; i < 3; ++i) sceneState.shoulderAnchors[h][i] = anchor[i];
  }
  const Quat tilt = multiply(rotationOf({1.0f, 0.0f, 0.0f}, kPi / 6.0f), rotationOf({0.0f, 1.0f, 0.0f}, kPi / 12.0f));
  Quat orientation[2] = {
      multiply(multiply(heading, rotationOf({0.0f, 0.0f, 1.0f}, -kPi / 2.0f)), tilt),
      multiply(multiply(multiply(heading, rotationOf({0.0f, 1.0f, 0.0f}, -kPi)), rotationOf({0.0f, 0.0f, 1.0f}, kPi / 2.0f)),
               tilt)};
  const float arm = settings.armLength;
  // Each hand hangs an arm's length below its shoulder and 0.1 further out.
  Vec3 position[2] = {add(head, rotateVector(heading, add(offsets[0], {-0.1f, -arm, 0.0f}))),
                      add(head, rotateVector(heading, add(offsets[1], {0.1f, -arm, 0.0f})))};
  if (frame.inputValid == kControllerRoute) {
    // Controllers hold the hand around the grip: shift and turn the rest pose onto it.
    position[0] = add(position[0], rotateVector(orientation[0], {0.125f, 0.02f, 0.0f}));
    // The shift above uses the orientation before this turn, so the two steps cannot change
    // places.
    orientation[0] = multiply(orientation[0], {0.5f, 0.5f, -0.5f, -0.5f});
    position[1] = add(position[1], rotateVector(orientation[1], {-0.15f, -0.03f, 0.0f}));
    orientation[1] = multiply(orientation[1], {0.5f, 0.5f, 0.5f, 0.5f});
  }
  for (int h = 0; h < 2; ++h) sceneState.setSlot(kRestSource, h, true, makePose(orientation[h], position[h]));
}

void HandPoseSynthesis::update(const InputFrame& frame, float timeStep) {
  classifyHandStates(frame);
  sceneState.frame = frame;
  sceneState.sceneTime += timeStep;
  // The live slot is refreshed for both hands, with its flag true only for a hand that has
  // tracking.
  for (int h = 0; h < 2; ++h) sceneState.setSlot(kLiveSource, h, handStates[h] == kHasTracking, frame.hands[h].wrist);
  const bool allTracked = handStates[0] == kHasTracking && handStates[1] == kHasTracking;

  const Quat heading = smoothHeading(headingOf(toQuat(frame.head.rotation)), allTracked, timeStep);
  // Storing the smoothed heading, not the raw one, lets the next frame continue from where this
  // one stopped.
  previousHeading = heading;
  hasPreviousHeading = true;
  placeRestPoses(frame, heading);

  categorization.update(handStates[0], handStates[1], sceneState);
  // While live is chosen, the derived slot follows the wrist, ready for the animator when the
  // source changes.
  for (int h = 0; h < 2; ++h)
    if (categorization.source(h) == kLiveSource) sceneState.setSlot(kDerivedSource, h, true, frame.hands[h].wrist);
  for (int h = 0; h < 2; ++h) animators[h].update(sceneState, categorization.source(h));
}

}  // namespace quillet
