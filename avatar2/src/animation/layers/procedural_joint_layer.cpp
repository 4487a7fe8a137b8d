/*
 * Poses joints computed from rules rather than from a clip. Resolving assets builds the joint list
 * and a mask of the joints it touches; evaluation then copies the input pose, cuts it down to that
 * mask and applies each joint in turn. Stepping does nothing, as no state depends on time.
 */
#include "animation/layers/procedural_joint_layer.h"

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/profiling/named_scope.h"
#include "assets/animation_items.h"

namespace animation {

ProceduralJointLayer::ProceduralJointLayer(std::int32_t order) : MixerLayer(order, 1) {}

ProceduralJointLayer::~ProceduralJointLayer() = default;

void ProceduralJointLayer::build(const ProceduralJointDefinitions& definitions, const Hierarchy& hierarchy) {
  joints_.clear();
  mask_ = PoseMask(static_cast<std::int32_t>(hierarchy.getJointCount()), hierarchy.getFloatCount());
  for (const ProceduralJointDef& definition : definitions.list) {
    // A definition that cannot be built against this hierarchy is skipped, and the rest still
    // work.
    std::optional<ProceduralJoint> joint = ProceduralJoint::build(definition, hierarchy);
    if (!joint) continue;
    // Must precede the move below, which leaves the local joint unusable.
    joint->markJoints(mask_.jointMask);
    joints_.push_back(std::move(*joint));
  }
}

void ProceduralJointLayer::doStep(float /*dt*/) {}

// The joints and masks live in separate allocations, so noting the object alone would miss them.
void ProceduralJointLayer::noteState(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  notes.note(joints_.data(), joints_.size() * sizeof(ProceduralJoint));
  for (const ProceduralJoint& joint : joints_) joint.noteLists(notes);
  notes.note(mask_.jointMask.data(), mask_.jointMask.size());
  notes.note(mask_.floatMask.data(), mask_.floatMask.size());
}

void ProceduralJointLayer::doEvaluation(const PoseMask* /*mask*/, Pose& out, const Pose& in, PosePool& /*pool*/) {
  KYX_NAMED_SCOPE("ProceduralJointLayer::doEvaluation");
  if (joints_.empty()) out.clearFlags();
  if (!out.isCompatible(in)) return;
  out.copyFrom(in);
  out.hierarchy = in.hierarchy;
  out.convertToSpace(PoseSpace::Local);
  // An unsized mask (no definitions found yet) fits no pose and clears nothing.
  out.restrictToMask(mask_);
  // Joints are applied in definition order to the same pose, so a later one works on the results
  // of earlier ones.
  for (const ProceduralJoint& joint : joints_) joint.apply(out);
}

void ProceduralJointLayer::doResolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  joints_.clear();
  const std::shared_ptr<const Hierarchy> hierarchy = resolver ? resolver->getHierarchy() : nullptr;
  // The cast gives null for a null resolver or one that is not an avatar resolver, and the layer
  // is then left without joints.
  const auto* avatarResolver = dynamic_cast<const IAvatarAssetResolver*>(resolver.get());
  const asset::ProceduralJointsItem* item = avatarResolver != nullptr ? avatarResolver->getProceduralJoints() : nullptr;
  if (hierarchy && item != nullptr && item->entries()) build(*item->entries(), *hierarchy);
}

}  // namespace animation
