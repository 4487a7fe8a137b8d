/*
 * Moves one hand's output pose from its former source to a new one over a set time. A change of
 * source goes through startAnimation, which either records a starting pose, time and duration or
 * finds that no blend is needed. Later updates with the same source advance the blend by scene
 * time, and follow the target directly once the time is up. Both ends are read again from the
 * scene slots during the blend, so either may move meanwhile.
 */
#include "quillet/hand_pose_animator.h"

#include "quillet/quaternion.h"
#include "quillet/quillet_log.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {
namespace {

Pose normalizedPose(const Pose& pose) {
  Pose out = pose;
  const Quat q = normalized(toQuat(pose.rotation));
  for (int i = 0; i < 4; ++i) out.rotation[i] = q[i];
  return out;
}

bool samePose(const Pose& a, const Pose& b) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a.position[i] - b.position[i]) > 1e-5f) return false;
  // The absolute value treats q and -q as one rotation. The limit allows a difference of about
  // half a degree.
  return std::fabs(dot(toQuat(a.rotation), toQuat(b.rotation))) >= 0.99999f;
}

}  // namespace

bool QuilletHandPoseAnimator::startAnimation(const SceneState& scene, int64_t targetSource, const Pose& target) {
  // The first source has nothing to blend from, so its pose is taken at once.
  if (currentSource == kNoSource) {
    output = target;
    currentSource = targetSource;
    animating = false;
    return false;
  }
  if (currentSource == kLiveSource && (targetSource == kLastGoodSource || targetSource == kDerivedSource)) {
    logMessage(3, __FILE__, "(handIdx=%d) No animation needed from %d to %d", handIndex,
               static_cast<int>(currentSource), static_cast<int>(targetSource));
    output = target;
    currentSource = targetSource;
    return false;
  }
  // HandPoseSynthesis::update copies the live wrist to the derived slot while live is the chosen
  // source, so that slot can supply a starting pose after tracking has gone.
  const int64_t from = currentSource == kLiveSource ? kDerivedSource : currentSource;
  logMessage(3, __FILE__, "(handIdx=%d) Starting animation from %d to %d", handIndex, static_cast<int>(from),
             static_cast<int>(targetSource));
  // Recorded before the slot is checked, so a start that fails here is not tried again on the next
  // frame.
  currentSource = targetSource;
  const PoseSlot* fromSlot = scene.getSlot(from, handIndex);
  if (!fromSlot || !fromSlot->filled) {
    logMessage(3, __FILE__, "(handIdx=%d) Failed to start animation, fromPoseSource is invalid", handIndex);
    output = target;
    animating = false;
    return false;
  }
  fromPose = normalizedPose(fromSlot->pose);
  if (samePose(fromPose, target)) {
    logMessage(3, __FILE__, "(handIdx=%d) Skipping animation, animationFromPose_ is equal to target", handIndex);
    animating = false;
    return false;
  }
  startTime = scene.sceneTime;
  // By default the return to live input takes 0.14 s and other changes take 1 s.
  duration = targetSource != kLiveSource ? durationToOtherSource : durationToInputSource;
  fromSource = from;
  return true;
}

void QuilletHandPoseAnimator::update(const SceneState& scene, int64_t targetSource) {
  const PoseSlot* slot = scene.getSlot(targetSource, handIndex);
  if (!slot || !slot->filled) {
    logMessage(2, __FILE__, "(handIdx=%d) Could not find valid pose anchor for targetSource=%d", handIndex,
               static_cast<int>(targetSource));
    animating = false;
    return;
  }
  Pose target = slot->pose;
  if (targetSource != currentSource && !startAnimation(scene, targetSource, target)) return;
  // Guards the division by duration below. It is also the normal route after the first source, as
  // no blend has set a duration yet.
  if (duration <= 0.0) {
    logMessage(3, __FILE__, "(handIdx=%d) Ending animation, duration is 0.0", handIndex);
    output = target;
    animating = false;
    return;
  }
  const double elapsed = scene.sceneTime - startTime;
  const bool wasAnimating = animating;
  // An elapsed time equal to the duration still blends, with progress 1; the frame that starts a
  // blend has progress 0 and shows the starting pose.
  animating = elapsed <= duration;
  if (!animating) {
    if (wasAnimating)
      logMessage(3, __FILE__,
                 "(handIdx=%d) Ending animation, time is up (currentTime=%.2f, startTime=%.2f, animationCurrentTime=%.2f",
                 handIndex, scene.sceneTime, startTime, elapsed);
    output = target;
    return;
  }
  progress = elapsed / duration;
  // The ease is slow at both ends: a progress of 0.25 becomes about 0.15, while 0.5 stays 0.5.
  if (easing == 1) progress = 0.5 + 0.5 * std::sin((std::clamp(progress, 0.0, 1.0) - 0.5) * std::numbers::pi);
  const PoseSlot* fromSlot = scene.getSlot(fromSource, handIndex);
  const bool readNewValue = fromSlot && fromSlot->filled;
  // If the old source's slot has emptied, the last starting pose that was read stays in use.
  if (readNewValue) fromPose = normalizedPose(fromSlot->pose);
  target = normalizedPose(target);
  // The output logged here is still the previous frame's, since the new one is written below.
  logMessage(2, __FILE__,
             "(handIdx=%d) animating x=%.2f readNewValue=%d from=(%.2f, %.2f, %.2f D=%.2f) to=(%.2f, %.2f, %.2f "
             "D=%.2f) animated=(%.2f, %.2f, %.2f)",
             handIndex, progress, readNewValue ? 1 : 0, fromPose.position[0], fromPose.position[1],
             fromPose.position[2], distance(toVec3(fromPose.position), toVec3(output.position)), target.position[0],
             target.position[1], target.position[2], distance(toVec3(target.position), toVec3(output.position)),
             output.position[0], output.position[1], output.position[2]);
  const float t = static_cast<float>(progress);
  for (int i = 0; i < 3; ++i)
    output.position[i] = fromPose.position[i] + (target.position[i] - fromPose.position[i]) * t;
  const Quat from = toQuat(fromPose.rotation);
  // Takes the turn that leads from the start to the target, scales it by t and applies it to the
  // start: t = 0 gives the start and t = 1 the target.
  const Quat blended =
      normalized(multiply(power(multiply(toQuat(target.rotation), conjugate(from)), t), from));
  for (int i = 0; i < 4; ++i) output.rotation[i] = blended[i];
}

}  // namespace quillet
