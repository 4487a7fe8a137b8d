#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "animation/pose_retargeter.h"
#include "animation/layers/mixer_layer.h"
#include "core/math/transform.h"
#include "tracking/tracking_records.h"

namespace avatar {
class Entity;
}
namespace avatar::behavior {
class BehaviorDef;
}
namespace runtime_rig {
class RigGraphRetargeter;
}

namespace animation {

class Hierarchy;

// A wrist of the target hierarchy and the joints below it, wrist first, depth first.
struct HandReproportionJoints {
  std::int32_t wrist;
  std::vector<std::int32_t> joints;
};
using HandJointSets = std::array<std::optional<HandReproportionJoints>, 2>;

// Maps the entity's body-tracking pose onto the hierarchy its layers animate: through a
// rig graph while the entity's rig is resolved, else joint by joint through the
// retarget joint types; then rescales the hands by the tracked hand scales.
class RetargetLayer final : public MixerLayer {
 public:
  RetargetLayer(avatar::Entity* entity, std::int32_t order);
  ~RetargetLayer() override;

  bool initialized() const { return initialized_; }
  // The header and the state its evaluation checks first.
  void noteState(StepNotes& notes) const override;
  const std::optional<HandReproportionJoints>& hand(std::size_t index) const { return hands_[index]; }

 protected:
  void doStep(float dt) override;
  void doEvaluation(const PoseMask* mask, Pose& out, const Pose& in, PosePool& pool) override;
  void doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) override;

 private:
  bool initialize();
  void buildRigGraphRoute(const std::shared_ptr<const Hierarchy>& source);
  // The source mapped onto out by the route the entity's rig selects; false when that
  // route cannot retarget.
  bool retargetPose(const Pose& source, Pose& out);

  avatar::Entity* entity_;
  std::shared_ptr<const Hierarchy> hierarchy_;
  std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph_;
  std::shared_ptr<runtime_rig::RigGraphRetargeter> retargeter_;
  std::shared_ptr<Pose> alignmentPose_;
  std::optional<PoseRetargeter> poseRetargeter_;
  math::Transform rootAlignment_;
  std::int64_t inputGeneration_ = -1;
  HandJointSets hands_;
  bool initialized_ = false;
};

// The wrist and every joint below it, depth first in child-table order; empty without a wrist.
std::optional<HandReproportionJoints> collectHandJoints(const Hierarchy& hierarchy, std::int32_t wrist);

// Rescales each hand that the tracking state does not flag by its hand scale s: the
// wrist to d = (s - 1) * 0.75 + 1, the positions of the wrist and its joints by s / d.
void reproportionHands(const HandJointSets& hands, const kyxAvatar2TrackingState& tracking,
                       const float (&handScales)[2], Pose& out);

// The alignment pose's height ratio of source over target by their Head joints; 1 when
// either has no Head joint.
float headHeightRatio(const Hierarchy& target, const Hierarchy& source);

// The offset the alignment graph adds to the target's reference pose: an additive
// identity pose of the target whose root scale is the height ratio.
std::shared_ptr<Pose> heightOffsetPose(const Hierarchy& target, float ratio);

}  // namespace animation
