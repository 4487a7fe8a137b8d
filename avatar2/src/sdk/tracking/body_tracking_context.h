#pragma once

#include <cstdint>
#include <memory>

#include "sdk/tracking/tracking_records.h"

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

namespace tracking {

// The runtime's side of one host body-tracking record: asks the host for the tracking
// state once per frame. The skeleton and pose it builds are empty until the body
// pose pipeline fills them.
class BodyTrackingContext {
 public:
  explicit BodyTrackingContext(const kyxAvatar2TrackingDataContext& record);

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

 private:
  static constexpr std::uint32_t kNoSkeleton = 0xFFFFFFFFu;

  kyxAvatar2TrackingDataContext record_;
  kyxAvatar2TrackingState state_;
  std::uint32_t lastSkeletonVersion_ = kNoSkeleton;
  bool stateValid_ = true;
  bool poseValid_ = false;
  std::shared_ptr<animation::Hierarchy> hierarchy_;
  std::shared_ptr<animation::Pose> pose_;
};

}  // namespace tracking
