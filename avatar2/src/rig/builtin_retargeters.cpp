#include "animation/hierarchy.h"
#include "animation/pose_operations.h"
#include "rig/rig_graph_retargeter.h"

namespace runtime_rig {
namespace {

struct ParentRow {
  const char* source;
  const char* target;
  bool keepTranslation;
};

template <std::size_t N>
void addParentRows(RigGraphRetargeter& retargeter, const ParentRow (&rows)[N]) {
  for (const ParentRow& row : rows) {
    retargeter.addParentConstraint(retargeter.getPoseOutput(row.target), retargeter.getPoseInput(row.source),
                                   row.keepTranslation);
  }
}

// The rows are the fixed table of each retargeter, not pairings by name.
constexpr ParentRow kBodyToRuntimeRig[] = {
    {"Root", "RTRig_Root", true}, {"Head", "RTRig_L_Wrist", true}, {"Head", "RTRig_R_Wrist", true}};
constexpr ParentRow kRuntimeRigToAvatar[] = {{"RTRig_Root", "Root_jnt", true},
                                             {"RTRig_L_Eye", "LeftHandWrist_jnt", false},
                                             {"RTRig_R_Eye", "RightHandWrist_jnt", false}};
constexpr ParentRow kBodyAlignment[] = {{"Root", "RTRig_Root", false},
                                        {"RightArmUpper", "RTRig_R_Shoulder", false},
                                        {"LeftArmUpper", "RTRig_L_Shoulder", false}};

}  // namespace

BodyToRuntimeRigRetarget::BodyToRuntimeRigRetarget(const animation::Hierarchy& source,
                                                   const animation::Hierarchy& target,
                                                   std::shared_ptr<const animation::Pose> offsetPose)
    : RigGraphRetargeter(source, target, std::move(offsetPose)) {
  addParentRows(*this, kBodyToRuntimeRig);
}

RuntimeRigToAvatarRetargeter::RuntimeRigToAvatarRetargeter(const animation::Hierarchy& source,
                                                           const animation::Hierarchy& target,
                                                           std::shared_ptr<const animation::Pose> offsetPose)
    : RigGraphRetargeter(source, target, std::move(offsetPose)) {
  for (const ParentRow& row : kRuntimeRigToAvatar) {
    if (!hasPoseOutput(row.target)) return;
  }
  addParentRows(*this, kRuntimeRigToAvatar);
}

BodyRTAlignmentGraph::BodyRTAlignmentGraph(const animation::Hierarchy& source, const animation::Hierarchy& target,
                                           std::shared_ptr<const animation::Pose> offsetPose)
    : RigGraphRetargeter(source, target, std::move(offsetPose)) {
  addParentRows(*this, kBodyAlignment);
}

std::shared_ptr<animation::Pose> BodyRTAlignmentGraph::computeAlignment() {
  animation::Pose& source = mutableSourceBuffer();
  animation::Pose& target = mutableTargetBuffer();
  source.fillUnsetFromDefaultPose(source.setMask, true, true);
  target.fillUnsetFromDefaultPose(target.setMask, true, true);
  execute();
  for (math::Transform& joint : target.jointTransforms) joint.scale = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
  target.convertToSpace(animation::PoseSpace::Local);
  if (!target.jointTransforms.empty() && !referencePose().jointTransforms.empty()) {
    target.jointTransforms[0] = referencePose().jointTransforms[0];
  }
  const auto hierarchy = target.hierarchy.lock();
  if (!hierarchy) return nullptr;
  std::shared_ptr<animation::Pose> output = hierarchy->acquirePooledPose();
  animation::makeAdditive(target, referencePose(), *output);
  return output;
}

}  // namespace runtime_rig
