/*
 * Applies a list of procedural joints on top of an input pose. Resolving assets rebuilds the list
 * and the joint mask from the avatar's definitions; evaluation copies the input, converts it to
 * local space and runs the joints over it. No state advances with time, so the step is empty.
 */
#include "animation/layers/ProceduralJointLayer.h"

#include "animation/AssetResolver.h"
#include "animation/Hierarchy.h"
#include "animation/Pose.h"
#include "sdk/asset_items/AnimationItems.h"

namespace animation {

ProceduralJointLayer::ProceduralJointLayer(std::int32_t order) : MixerLayer(order, 1) {}

ProceduralJointLayer::~ProceduralJointLayer() = default;

void ProceduralJointLayer::build(const ProceduralJointDefinitions& definitions, const Hierarchy& hierarchy) {
  joints_.clear();
  inputMask_.assign(hierarchy.getJointCount(), 0);
  for (const ProceduralJointDef& definition : definitions.list) {
    std::optional<ProceduralJoint> joint = ProceduralJoint::build(definition, hierarchy);
    // A definition that yields no joint is skipped and leaves no mark in the mask.
    if (!joint) continue;
    joint->markJoints(inputMask_);
    joints_.push_back(std::move(*joint));
  }
}

void ProceduralJointLayer::doStep(float /*dt*/) {}

void ProceduralJointLayer::doEvaluation(const PoseMask* /*mask*/, Pose& out, const Pose& in, PosePool& /*pool*/) {
  if (joints_.empty() || !out.isCompatible(in)) {
    // With no joints or mismatched poses the output only has its flags cleared; the input is not
    // copied through.
    out.clearFlags();
    return;
  }
  out.copyFrom(in);
  out.hierarchy = in.hierarchy;
  out.convertToSpace(PoseSpace::Local);
  // Joints run in definition order on the same pose, so a later one works on what earlier ones
  // wrote.
  for (const ProceduralJoint& joint : joints_) joint.apply(out);
}

void ProceduralJointLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  joints_.clear();
  inputMask_.clear();
  const auto* avatarResolver = dynamic_cast<const IAvatarAssetResolver*>(resolver.get());
  if (avatarResolver == nullptr) return;
  const std::shared_ptr<const Hierarchy> hierarchy = avatarResolver->getHierarchy();
  const asset::ProceduralJointsItem* item = avatarResolver->getProceduralJoints();
  if (hierarchy && item != nullptr && item->entries()) build(*item->entries(), *hierarchy);
}

}  // namespace animation
