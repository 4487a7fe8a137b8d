#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tracking/tracking_pose_view.h"
#include "tracking/tracking_records.h"
#include "tracking/tracking_skeleton_records.h"

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

namespace tracking {

// The runtime's side of one host body-tracking record: each frame it asks the host for
// the tracking state, for the skeleton when its version changed and for the pose, and
// keeps the tracking hierarchy and the animation pose built from them.
class BodyTrackingContext {
 public:
  explicit BodyTrackingContext(const kyxAvatar2TrackingDataContext& record);
  ~BodyTrackingContext();

  void update();

  // The state the host filled, while its latest update was accepted; else null.
  const kyxAvatar2TrackingState* trackingData() const { return stateValid_ ? &state_ : nullptr; }
  const kyxAvatar2TrackingInputState* inputState() const { return stateValid_ ? &state_.input : nullptr; }
  bool isPoseValid() const { return poseValid_; }
  // Makes the next update fetch the skeleton again.
  void resetSkeletonVersion() { lastSkeletonVersion_ = kNoSkeleton; }
  std::uint32_t lastSkeletonVersion() const { return lastSkeletonVersion_; }

  const std::shared_ptr<animation::Hierarchy>& hierarchy() const { return hierarchy_; }
  const std::shared_ptr<animation::Pose>& pose() const { return pose_; }
  // The hand tracking state of the runtime's body-tracking provider behind this record, or null.
  const kyxAvatar2HandTrackingState* handTrackingState() const;

  // The view of the latest accepted pose; all zero without a valid pose.
  void getPose(kyxAvatar2TrackingPoseView& out);
  // Empty without a hierarchy or for an index outside it.
  std::string_view jointName(std::int32_t index) const;

 private:
  static constexpr std::uint32_t kNoSkeleton = 0xFFFFFFFFu;

  bool acceptState();
  void prepareSkeleton(std::uint32_t jointCount);
  void preparePose(std::uint32_t jointCount);
  bool fetchSkeleton();
  bool fetchPose();
  void rebuildHierarchy();
  void updateAnimationPose();

  kyxAvatar2TrackingDataContext record_;
  kyxAvatar2TrackingSkeleton skeleton_{};
  std::vector<kyxAvatar2TrackingJoint> jointEntries_;
  std::vector<kyxAvatar2Transform> jointTransforms_;
  kyxAvatar2TrackingState state_;
  std::uint32_t lastSkeletonVersion_ = kNoSkeleton;
  bool stateValid_ = true;
  bool poseValid_ = false;
  bool skeletonValid_ = false;
  // Whether the last skeleton or pose the host returned broke its record; logged once a run.
  bool skeletonRefused_ = false;
  bool poseRefused_ = false;
  std::shared_ptr<animation::Hierarchy> hierarchy_;
  std::shared_ptr<animation::Pose> pose_;
  std::unique_ptr<TrackingPoseView> poseView_;
};

}  // namespace tracking
