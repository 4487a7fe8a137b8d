/*
 * Checks host tracking records and turns them into the runtime's transforms, hierarchies and
 * poses, with one conversion back to the host's transform. The converters never call the
 * validators, so a caller that needs checked data runs the check first. Creating a pose makes an
 * empty one for the hierarchy and then takes the same path as refilling an existing pose.
 */
#include "tracking/tracking_conversions.h"

#include <algorithm>
#include <cmath>

#include "animation/hierarchy.h"
#include "animation/pose.h"

namespace tracking {

math::Transform toTransform(const kyxAvatar2Transform& t) {
  math::Transform result;
  result.rotation = glm::quat(t.orientation.w, t.orientation.x, t.orientation.y, t.orientation.z);
  result.translation = glm::vec4(t.position.x, t.position.y, t.position.z, 1.0f);
  result.scale = glm::vec4(t.scale.x, t.scale.y, t.scale.z, 1.0f);
  return result;
}

bool isValidTrackingTransform(const kyxAvatar2Transform& t) {
  const float numbers[] = {t.position.x,    t.position.y,    t.position.z, t.orientation.x, t.orientation.y,
                           t.orientation.z, t.orientation.w, t.scale.x,    t.scale.y,       t.scale.z};
  // Position and scale are tested only for being finite, so a zero or negative scale passes here.
  if (!std::all_of(std::begin(numbers), std::end(numbers), [](float v) { return std::isfinite(v); })) return false;
  const kyxAvatar2Quatf& q = t.orientation;
  // This compares the squared length, which needs no square root: a length of 1.001 squares to
  // about 1.002 and passes, while 1.01 squares to 1.0201 and fails.
  return std::fabs(1.0f - (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w)) <= 0.00390625f;
}

bool isValidTrackingPose(const kyxAvatar2TrackingPose& pose) {
  if (static_cast<std::uint32_t>(pose.state) > 1) return false;
  for (const float scale : pose.scales) {
    if (!std::isfinite(scale) || scale <= 0.0f) return false;
  }
  // A pose with zero joints may have null transforms; the range below is then empty and all_of
  // returns true.
  if (pose.jointCount > 0 && pose.transforms == nullptr) return false;
  return std::all_of(pose.transforms, pose.transforms + pose.jointCount, isValidTrackingTransform);
}

bool isValidTrackingSkeleton(const kyxAvatar2TrackingSkeleton& skeleton) {
  if (skeleton.jointCount > 0 && skeleton.joints == nullptr) return false;
  for (std::uint32_t i = 0; i < skeleton.jointCount; ++i) {
    const kyxAvatar2TrackingJoint& joint = skeleton.joints[i];
    // Both sides are widened to a signed 64-bit type so that -1 compares as less than joint 0 and
    // not as a huge unsigned number. Parents therefore come before their children, and one forward
    // pass can resolve the whole skeleton.
    if (static_cast<std::int64_t>(joint.parentIndex) >= static_cast<std::int64_t>(i)) return false;
    if (joint.jointType < -1 || joint.jointType > 63) return false;
  }
  return true;
}

std::shared_ptr<animation::Hierarchy> createHierarchyFromSkeleton(const kyxAvatar2TrackingSkeleton& skeleton,
                                                                  std::string name,
                                                                  std::vector<std::string> jointNames) {
  const std::size_t count = skeleton.jointCount;
  std::vector<std::int32_t> parents(count);
  for (std::size_t i = 0; i < count; ++i) parents[i] = skeleton.joints[i].parentIndex;
  // Joints that the rest pose does not reach keep this zero-scale transform at the origin: with 5
  // joints and 3 rest transforms, joints 3 and 4 get it.
  math::Transform missing;
  missing.translation = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  missing.scale = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  std::vector<math::Transform> rest(count, missing);
  const kyxAvatar2TrackingPose& restPose = skeleton.restPose;
  if (restPose.transforms != nullptr) {
    for (std::size_t i = 0; i < std::min<std::size_t>(count, restPose.jointCount); ++i)
      rest[i] = toTransform(restPose.transforms[i]);
  }
  jointNames.resize(count);
  auto hierarchy = animation::Hierarchy::create(
      std::move(name), 0, std::move(jointNames), {}, std::move(parents), std::move(rest),
      restPose.state == 0 ? animation::PoseSpace::Local : animation::PoseSpace::Character);
  if (!hierarchy) return nullptr;
  std::copy(std::begin(skeleton.forwardDirection), std::end(skeleton.forwardDirection), hierarchy->referenceAxis);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int32_t type = skeleton.joints[i].jointType;
    // A joint of type -1 gets no entry in the retarget table.
    if (type >= 0 && type <= 63) hierarchy->indexer.setRetargetJointIndex(static_cast<std::int32_t>(i), type);
  }
  hierarchy->indexer.hasRetargetInfo = true;
  return hierarchy;
}

void updatePoseFromTrackingPose(animation::Pose& target, const kyxAvatar2TrackingPose& pose) {
  if (pose.state == 0) target.space = animation::PoseSpace::Local;
  if (pose.state == 1) target.space = animation::PoseSpace::Character;
  // A null transform array gives a count of 0, so the space, mask and hand scales are still
  // refreshed while the joint transforms stay as they were.
  const std::size_t count = pose.transforms != nullptr ? std::min<std::size_t>(pose.jointCount, target.jointTransforms.size()) : 0;
  for (std::size_t i = 0; i < count; ++i) target.jointTransforms[i] = toTransform(pose.transforms[i]);
  // The whole mask is set, including joints the record did not reach, which keep their earlier
  // transforms.
  std::fill(target.setMask.jointMask.begin(), target.setMask.jointMask.end(), std::uint8_t{1});
  target.handScales[0] = pose.scales[0];
  target.handScales[1] = pose.scales[1];
}

std::shared_ptr<animation::Pose> createPoseFromTrackingPose(const kyxAvatar2TrackingPose& pose,
                                                            const std::shared_ptr<const animation::Hierarchy>& hierarchy) {
  auto result = std::make_shared<animation::Pose>(hierarchy);
  updatePoseFromTrackingPose(*result, pose);
  return result;
}

// Drops the fourth component of translation and scale, which toTransform fills with 1 again.
kyxAvatar2Transform toHostTransform(const math::Transform& t) {
  return kyxAvatar2Transform{{t.translation.x, t.translation.y, t.translation.z},
                             {t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w},
                             {t.scale.x, t.scale.y, t.scale.z}};
}

}  // namespace tracking
