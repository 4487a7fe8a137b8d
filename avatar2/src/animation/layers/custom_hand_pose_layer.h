#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "animation/pose_retargeter.h"
#include "animation/layers/mixer_layer.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "core/math/transform.h"
#include "tracking/tracking_skeleton_records.h"

namespace animation {

class Hierarchy;

// One hand of the avatar posed by the host: a hand skeleton of the host's own, poses in
// it retargeted onto the avatar's fingers, and a wrist offset for a tracker-target wrist.
class CustomHandPoseLayer final : public MixerLayer {
 public:
  // Side 0 is the left hand, 1 the right.
  CustomHandPoseLayer(std::int32_t side, std::int32_t order);
  ~CustomHandPoseLayer() override;

  kyxAvatar2Result setSkeleton(const kyxAvatar2TrackingSkeleton& skeleton);
  kyxAvatar2Result setPose(const kyxAvatar2TrackingPose& pose);
  kyxAvatar2Result setWristOffset(const math::Transform& offset);
  // Nothing set in the output, and the wrist is looked up again on the next offset.
  void clear();

  std::int32_t side() const { return side_; }
  std::int32_t wristJoint() const { return wristJoint_; }
  const std::vector<std::uint8_t>& jointMask() const { return jointMask_; }
  const std::shared_ptr<Pose>& pose() const { return pose_; }
  // Built from the last skeleton, facing the skeleton record's direction.
  const std::shared_ptr<const Hierarchy>& handHierarchy() const { return handHierarchy_; }

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  bool findWristJoint();
  kyxAvatar2Result retargetCustomPose();
  void applyWristOffset();

  std::shared_ptr<const Hierarchy> hierarchy_;
  std::int32_t side_;
  std::shared_ptr<Pose> pose_;
  std::vector<std::uint8_t> jointMask_;
  std::optional<PoseRetargeter> poseRetargeter_;
  std::int32_t wristJoint_ = -1;
  math::Transform wristOffset_;
  std::shared_ptr<Pose> customPose_;
  std::shared_ptr<const Hierarchy> handHierarchy_;
  bool wristByType_ = true;
};

}  // namespace animation
