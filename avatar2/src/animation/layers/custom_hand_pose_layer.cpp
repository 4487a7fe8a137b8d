/*
 * Retargets hand poses given in a host skeleton onto the avatar hierarchy and hands the stored
 * result out at evaluation. The calls depend on each other: resolving assets supplies the avatar
 * hierarchy, setSkeleton then builds the hand hierarchy and the retargeter, and setPose needs
 * both. The work is done when a pose or offset arrives, so stepping does nothing. When the avatar
 * hierarchy changes, the pose buffer, joint mask and retargeter are rebuilt and the last custom
 * pose is applied again.
 */
#include "animation/layers/custom_hand_pose_layer.h"

#include <algorithm>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "tracking/tracking_conversions.h"

namespace animation {
namespace {

constexpr std::int32_t kWristTypes[2] = {19, 23};
// Indexed by side and used with the count below: side 0 covers types 24 to 43, side 1 covers 44 to
// 63.
constexpr std::int32_t kFirstFingerTypes[2] = {24, 44};
constexpr std::int32_t kFingerTypeCount = 20;
constexpr const char* kTrackerTargets[2] = {"LeftHandTracker_tgt", "RightHandTracker_tgt"};

// Either wrist is accepted, whichever side the layer poses.
bool hasWristJoint(const kyxAvatar2TrackingSkeleton& skeleton) {
  return std::any_of(skeleton.joints, skeleton.joints + skeleton.jointCount, [](const kyxAvatar2TrackingJoint& joint) {
    return joint.jointType == kWristTypes[0] || joint.jointType == kWristTypes[1];
  });
}

}  // namespace

CustomHandPoseLayer::CustomHandPoseLayer(std::int32_t side, std::int32_t order)
    : MixerLayer(order, 1), side_(side == 0 ? 0 : 1) {}

CustomHandPoseLayer::~CustomHandPoseLayer() = default;

kyxAvatar2Result CustomHandPoseLayer::setSkeleton(const kyxAvatar2TrackingSkeleton& skeleton) {
  if (!hierarchy_) {
    KYX_LOG_AS(logger::Level::Error, "CustomHandPoseLayer", "Hierarchy must be defined before setting skeleton");
    return kyxAvatar2Result_Unsupported;
  }
  if (!tracking::isValidTrackingSkeleton(skeleton)) {
    KYX_LOG_AS(logger::Level::Error, "CustomHandPoseLayer", "Attempting to set invalid skeleton");
    return kyxAvatar2Result_BadParameter;
  }
  if (!hasWristJoint(skeleton)) {
    KYX_LOG_AS(logger::Level::Error, "CustomHandPoseLayer",
        "Skeleton must have wrist bone defined to set custom hand pose");
    return kyxAvatar2Result_BadParameter;
  }
  // The retargeter is built from handHierarchy_, so it is dropped before that hierarchy is
  // replaced. If the build fails, no retargeter is left and setPose answers Unsupported.
  poseRetargeter_.reset();
  handHierarchy_ = tracking::createHierarchyFromSkeleton(skeleton, "Client Custom Hand Skeleton", {});
  // The stored pose belongs to the former hand skeleton and must not be retargeted through the new
  // one.
  customPose_.reset();
  if (!handHierarchy_) return kyxAvatar2Result_BadParameter;
  poseRetargeter_.emplace(*handHierarchy_, *hierarchy_);
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result CustomHandPoseLayer::setPose(const kyxAvatar2TrackingPose& pose) {
  if (!poseRetargeter_ || !handHierarchy_) {
    KYX_LOG_AS(logger::Level::Error, "CustomHandPoseLayer",
        "Hand skeleton must be defined before setting a custom hand pose");
    return kyxAvatar2Result_Unsupported;
  }
  if (!tracking::isValidTrackingPose(pose)) {
    KYX_LOG_AS(logger::Level::Error, "CustomHandPoseLayer", "Attempting to set invalid pose");
    return kyxAvatar2Result_BadParameter;
  }
  customPose_ = tracking::createPoseFromTrackingPose(pose, handHierarchy_);
  return retargetCustomPose();
}

// Dereferences poseRetargeter_ and customPose_, so callers make sure that both are set.
kyxAvatar2Result CustomHandPoseLayer::retargetCustomPose() {
  if (!pose_ || !poseRetargeter_->retarget(*customPose_, *pose_)) {
    KYX_LOG_AS(logger::Level::Error, "CustomHandPoseLayer", "Cannot retarget pose");
    return kyxAvatar2Result_Unknown;
  }
  // Has to run after the retargeter, which writes into the same pose, and before the masks are
  // intersected, because it marks the wrist in jointMask_. It does nothing until an offset has
  // located a wrist.
  applyWristOffset();
  // The float channels stay as the retargeter left them: set, at their defaults.
  intersectMasks(jointMask_, pose_->setMask.jointMask, pose_->setMask.jointMask);
  return kyxAvatar2Result_Success;
}

// Looks for the tracker target by name first, then for the joint mapped to the wrist type.
// wristByType_ remembers which one was found, since applyWristOffset writes only to a tracker
// target.
bool CustomHandPoseLayer::findWristJoint() {
  wristJoint_ = hierarchy_->findJointIndex(kTrackerTargets[side_]);
  wristByType_ = wristJoint_ < 0;
  if (wristByType_) wristJoint_ = hierarchy_->indexer.getRetargetJointIndex(kWristTypes[side_]);
  return wristJoint_ >= 0;
}

kyxAvatar2Result CustomHandPoseLayer::setWristOffset(const math::Transform& offset) {
  if (!hierarchy_) {
    KYX_LOG_AS(logger::Level::Warn, "CustomHandPoseLayer",
        "setWristOffset can't be called before hierarchy has loaded");
    return kyxAvatar2Result_NotInitialized;
  }
  // The index is cached, so the search runs on the first offset, after clear(), or after an
  // earlier failure.
  if (wristJoint_ < 0 && !findWristJoint()) {
    KYX_LOG_AS(logger::Level::Error, "CustomHandPoseLayer", "Failed to find wrist in animation hierarchy");
    return kyxAvatar2Result_Unknown;
  }
  wristOffset_ = offset;
  // A tracker target faces the other way round its Y axis.
  if (!wristByType_) wristOffset_.rotation = offset.rotation * glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
  applyWristOffset();
  return kyxAvatar2Result_Success;
}

void CustomHandPoseLayer::applyWristOffset() {
  if (wristJoint_ < 0 || !pose_ || wristByType_) return;
  const auto wrist = static_cast<std::size_t>(wristJoint_);
  if (wrist >= jointMask_.size()) return;
  // Marking the wrist lets it pass the mask intersection at the next retarget.
  jointMask_[wrist] = 1;
  pose_->jointTransforms[wrist] = wristOffset_;
}

void CustomHandPoseLayer::clear() {
  wristJoint_ = -1;
  if (pose_) pose_->clearFlags();
}

void CustomHandPoseLayer::doStep(float /*dt*/) {}

void CustomHandPoseLayer::doEvaluation(const PoseMask* /*mask*/, Pose& out, const Pose& /*in*/, PosePool& /*pool*/) {
  if (hierarchy_ && pose_) {
    pose_->copyIfCompatible(out);
  } else {
    out.clearFlags();
  }
}

void CustomHandPoseLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  const auto* avatarResolver = dynamic_cast<const IAvatarAssetResolver*>(resolver.get());
  std::shared_ptr<const Hierarchy> next = avatarResolver != nullptr ? avatarResolver->getHierarchy() : nullptr;
  // With the same hierarchy, the pose, mask and retargeter still fit and are kept.
  if (next == hierarchy_) return;
  hierarchy_ = std::move(next);
  poseRetargeter_.reset();
  if (!hierarchy_) return;
  jointMask_.assign(hierarchy_->getJointCount(), 0);
  pose_ = std::make_shared<Pose>(hierarchy_);
  for (std::int32_t i = 0; i < kFingerTypeCount; ++i) {
    const std::int32_t joint = hierarchy_->indexer.getRetargetJointIndex(kFirstFingerTypes[side_] + i);
    // Finger types that the avatar has no joint for are skipped, so the mask holds just the joints
    // found.
    if (joint >= 0) jointMask_[static_cast<std::size_t>(joint)] = 1;
  }
  // An index found in the old hierarchy may lie past the new one: look the wrist up again.
  if (wristJoint_ >= 0 && !findWristJoint()) wristJoint_ = -1;
  if (!handHierarchy_) return;
  poseRetargeter_.emplace(*handHierarchy_, *hierarchy_);
  // The custom pose is stored in the host's own skeleton, so it can be retargeted to the new
  // hierarchy without the host sending it again.
  if (customPose_) retargetCustomPose();
}

}  // namespace animation
