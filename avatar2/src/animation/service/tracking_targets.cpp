/*
 * Turns tracked device transforms into the targets that the rig's head and wrists should reach. A
 * device sits at a fixed offset from its joint, so the host's transform is joined with a constant
 * from one shared table. A wrist is looked for in order in an active controller, in confident hand
 * tracking and, where a pose is given, in that pose's joint. An empty result means that no source
 * had one.
 */
#include "animation/service/tracking_targets.h"

#include <array>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "core/math/quaternion.h"
#include "tracking/input/body_tracking_access.h"
#include "entities/render/render_math.h"

namespace animation {
namespace {

math::Transform offset(const glm::quat& rotation, float x, float y, float z) {
  math::Transform transform;
  transform.rotation = rotation;
  transform.translation = glm::vec4(x, y, z, 1.0f);
  return transform;
}

// Where each tracked device sits relative to the joint it drives.
struct TrackingOffsets {
  math::Transform head;
  std::array<math::Transform, 2> bodyWrist;
  std::array<glm::quat, 2> handTrackingWrist;
  std::array<glm::quat, 2> poseWrist;
};

const TrackingOffsets& offsets() {
  // Built on the first call and shared from then on; the language initialises such a static once,
  // even when threads race for it. In the arrays entry 0 is left and entry 1 right.
  static const TrackingOffsets fixed{
      offset(math::quat(0.0f, 0.0f, -0.7071067f, -0.7071068f), 0.0f, -0.0907259f, 0.16665326f),
      {offset(math::quat(0.7504411f, -0.11077169f, -0.6515102f, -0.010120233f), -0.055535667f, -0.022808418f,
              0.10139082f),
       offset(math::quat(0.12345607f, -0.69292116f, 0.0111978715f, -0.7102771f), 0.03736277f, -0.017974295f,
              0.11029722f)},
      {math::quat(0.70710677f, 0.0f, 0.0f, 0.70710677f),
       math::quat(3.090862e-8f, 0.70710677f, 0.70710677f, -3.090862e-8f)},
      {math::quat(0.021379672f, 0.705898f, -0.7079657f, 0.005984417f),
       math::quat(-0.70796555f, -0.0059844023f, -0.021379374f, 0.7058979f)}};
  return fixed;
}

bool validSide(std::int32_t side) { return side == 0 || side == 1; }

}  // namespace

math::Transform headTargetFromTracking(const kyxAvatar2TrackingState& tracking) {
  return math::fromHostTransform(tracking.headsetTransform).compose(offsets().head);
}

std::optional<math::Transform> computeTrackedWristTarget(const avatar::Entity& entity,
                                                         const kyxAvatar2TrackingState* tracking, std::int32_t side) {
  // Must come before the cast: as a size_t, a side of -1 would become a huge index.
  if (!validSide(side)) return std::nullopt;
  const auto index = static_cast<std::size_t>(side);
  // An active controller wins outright; hand tracking is not asked for then.
  if (tracking != nullptr && tracking->controllerActive[index] != 0)
    return math::fromHostTransform(tracking->controllerTransforms[index]).compose(offsets().bodyWrist[index]);
  const kyxAvatar2HandTrackingState* hands = input::getHandTrackingState(entity);
  if (hands == nullptr || hands->isTracked[index] == 0 || hands->isHighConfidence[index] == 0) return std::nullopt;
  math::Transform wrist = math::fromHostTransform(hands->wristTransforms[index]);
  // Only the rotation is corrected; the position stays as the host tracked it.
  wrist.rotation = math::quatMultiply(wrist.rotation, offsets().handTrackingWrist[index]);
  return wrist;
}

std::optional<math::Transform> computeWristTarget(const avatar::Entity& entity, const kyxAvatar2TrackingState* tracking,
                                                  const Pose* pose, std::int32_t jointType, std::int32_t side) {
  std::optional<math::Transform> target = computeTrackedWristTarget(entity, tracking, side);
  // For a null pose or a bad side the target is empty here, so returning it means none.
  if (target || pose == nullptr || !validSide(side)) return target;
  // The pose refers to its hierarchy weakly, so it may be gone; the lock keeps it alive for the
  // lookup.
  const std::shared_ptr<const Hierarchy> hierarchy = pose->hierarchy.lock();
  if (!hierarchy) return std::nullopt;
  const std::int32_t joint = hierarchy->indexer.getRetargetJointIndex(jointType);
  if (joint < 0 || static_cast<std::size_t>(joint) >= pose->jointTransforms.size()) return std::nullopt;
  // A pose already in character space is read directly; in another space the joint's transform has
  // to be worked out first.
  math::Transform wrist = pose->space == PoseSpace::Character ? pose->jointTransforms[static_cast<std::size_t>(joint)]
                                                              : getCharacterSpaceJointTransform(*pose, joint);
  wrist.rotation = math::quatMultiply(wrist.rotation, offsets().poseWrist[static_cast<std::size_t>(side)]);
  return wrist;
}

}  // namespace animation
