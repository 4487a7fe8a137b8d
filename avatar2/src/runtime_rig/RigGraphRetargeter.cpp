#include "runtime_rig/RigGraphRetargeter.h"

#include <algorithm>

#include "animation/Hierarchy.h"
#include "animation/Pose.h"

namespace runtime_rig {

RigGraphRetargeter::RigGraphRetargeter(std::shared_ptr<const animation::Hierarchy> source,
                                       std::shared_ptr<const animation::Hierarchy> target,
                                       std::shared_ptr<animation::Pose> pose)
    : source_(std::move(source)), target_(std::move(target)), pose_(std::move(pose)) {}

void RigGraphRetargeter::retarget(const animation::Pose& /*source*/, animation::Pose& target) {
  if (!target_ || !target_->defaultPose || !target.isCompatible(*target_->defaultPose)) return;
  target.copyFrom(*target_->defaultPose);
  std::fill(target.setMask.jointMask.begin(), target.setMask.jointMask.end(), std::uint8_t{1});
  std::fill(target.setMask.floatMask.begin(), target.setMask.floatMask.end(), std::uint8_t{1});
}

std::shared_ptr<RigGraphRetargeter> createRigGraphRetargeter(const avatar::behavior::BehaviorDef& /*definition*/,
                                                             std::shared_ptr<const animation::Hierarchy> /*source*/,
                                                             std::shared_ptr<const animation::Hierarchy> /*target*/,
                                                             std::shared_ptr<animation::Pose> /*pose*/,
                                                             bool /*option*/) {
  // Rig graphs are not compiled yet: every caller takes its fallback.
  return nullptr;
}

BodyRTAlignmentGraph::BodyRTAlignmentGraph(std::shared_ptr<const animation::Hierarchy> /*source*/,
                                           std::shared_ptr<const animation::Hierarchy> target,
                                           std::shared_ptr<animation::Pose> pose)
    : target_(std::move(target)), pose_(std::move(pose)) {}

std::shared_ptr<animation::Pose> BodyRTAlignmentGraph::computeAlignment() const {
  if (!target_) return nullptr;
  auto alignment = std::make_shared<animation::Pose>(target_);
  alignment->makeAdditiveIdentity();
  return alignment;
}

}  // namespace runtime_rig
