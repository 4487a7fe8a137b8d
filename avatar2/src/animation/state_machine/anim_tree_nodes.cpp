/*
 * Builds a tree of clip, blend and mask nodes from its definition and plays it into a pose.
 * createTreeNode and the constructors of blend and mask nodes call each other until the tree is
 * complete, looking up assets along the way. advance moves phases and weights; evaluate then
 * passes a mask down the tree and fills the pose, borrowing scratch poses and masks from the pool.
 * A node without its clip or mask child yields a pose with cleared flags.
 */
#include "animation/state_machine/anim_tree_nodes.h"

#include <algorithm>
#include <cmath>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/pose.h"
#include "animation/pose_mask.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"
#include "animation/state_machine/anim_tree_context.h"
#include "animation/state_machine/anim_tree_defs.h"

namespace animation {

// Blends below this weight leave the right subtree out entirely.
constexpr float kMinimumBlendWeight = 0.01f;

// Keeps a pointer to the definition, which advance reads, so the definition must outlive the node.
AnimClipNode::AnimClipNode(const AnimNodeClipDef& definition, const IAnimTreeInitializationContext& context)
    : definition_(&definition) {
  if (definition.animNameParameter) {
    if (const std::string* name = context.getNameParameter(*definition.animNameParameter)) clip_.name = *name;
  } else if (definition.animName) {
    clip_.name = *definition.animName;
  }
  if (!clip_.name) return;
  clip_.resolve(context.getAssetResolver());
  takeClipProperties();
}

void AnimClipNode::takeClipProperties() {
  if (!clip_.clip) return;
  additive_ = clip_.clip->additive != 0;
  inverseDuration_ = clip_.clip->inverseDuration();
  looping_ = clip_.clip->looping != 0;
}

void AnimClipNode::advance(float seconds, const IAnimTreeContext& context) {
  // A phase parameter overrides time: rate and seconds are then ignored. NaN is tested first
  // because clamp would let it through.
  if (definition_->phaseParameter) {
    const float value = context.getFloatParameter(*definition_->phaseParameter);
    phase_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    return;
  }
  if (definition_->rateParameter) rate_ = context.getFloatParameter(*definition_->rateParameter);
  // With phase 0.9, inverse duration 0.5, rate 1 and 0.4 seconds, next is 1.1: a looping clip goes
  // on at 0.1, another stops at 1.
  const float next = phase_ + inverseDuration_ * rate_ * seconds;
  // A non-finite rate or time leaves the last phase in place, so one bad step does not spoil the
  // later ones.
  if (!std::isfinite(next)) return;
  if (looping_) {
    // Wrapped into [0, 1), so a clip played backwards keeps a phase it can sample.
    phase_ = next - std::floor(next);
    // A tiny negative such as -1e-9 minus its floor rounds to 1.0f, just outside the range.
    if (phase_ >= 1.0f) phase_ = 0.0f;
  } else {
    phase_ = std::clamp(next, 0.0f, 1.0f);
  }
}

void AnimClipNode::evaluate(const PoseMask* mask, Pose& pose, PosePool&) {
  if (clip_.clip) {
    clip_.clip->sample(phase_, pose, mask);
  } else {
    pose.clearFlags();
  }
}

void AnimClipNode::resolveAssets(const IAssetResolver* resolver) {
  if (!clip_.name) return;
  clip_.resolve(resolver);
  takeClipProperties();
}

AnimNodeBlend::AnimNodeBlend(const AnimNodeBlendDef& definition, const IAnimTreeInitializationContext& context)
    : weight_(definition.blendWeight), weightParameter_(definition.blendWeightParameter) {
  if (definition.left) left_ = createTreeNode(*definition.left, context);
  if (definition.right) right_ = createTreeNode(*definition.right, context);
  const bool leftAdditive = left_ && left_->additive();
  const bool rightAdditive = right_ && right_->additive();
  additive_ = leftAdditive && rightAdditive;
  // Adds only when the right side alone is additive; an absent child counts as not additive. Two
  // additive sides are interpolated, and the result is additive too.
  mode_ = !leftAdditive && rightAdditive ? 0 : 1;
}

void AnimNodeBlend::advance(float seconds, const IAnimTreeContext& context) {
  // Both sides advance whatever the weight, so the right side does not stand still while it is
  // blended out.
  if (left_) left_->advance(seconds, context);
  if (right_) right_->advance(seconds, context);
  if (weightParameter_) weight_ = std::clamp(context.getFloatParameter(*weightParameter_), 0.0f, 1.0f);
}

void AnimNodeBlend::evaluate(const PoseMask* mask, Pose& pose, PosePool& pool) {
  if (left_) {
    left_->evaluate(mask, pose, pool);
  } else {
    pose.clearFlags();
  }
  // Written as a negated comparison so that a NaN weight, which clamp lets through, also leaves
  // the left pose alone.
  if (!right_ || !(weight_ >= kMinimumBlendWeight)) return;
  std::unique_ptr<Pose> rightPose = pool.acquire();
  right_->evaluate(mask, *rightPose, pool);
  if (mode_ == 1) {
    // pose is both the left input and the output, so only the right side needs a borrowed pose.
    blendPoses(pose, *rightPose, pose, weight_);
  } else {
    blendAdditive(pose, *rightPose, pose, weight_, nullptr);
  }
  pool.release(std::move(rightPose));
}

void AnimNodeBlend::resolveAssets(const IAssetResolver* resolver) {
  if (left_) left_->resolveAssets(resolver);
  if (right_) right_->resolveAssets(resolver);
}

AnimNodeMask::AnimNodeMask(const AnimNodeMaskDef& definition, const IAnimTreeInitializationContext& context) {
  if (definition.child) child_ = createTreeNode(*definition.child, context);
  const std::string* parameterName =
      definition.maskNameParameter ? context.getNameParameter(*definition.maskNameParameter) : nullptr;
  if (parameterName != nullptr) {
    maskName_ = *parameterName;
  } else if (definition.maskName) {
    maskName_ = *definition.maskName;
  } else {
    return;
  }
  IAssetResolver* resolver = context.getAssetResolver();
  if (resolver != nullptr) mask_ = resolver->findMask(*maskName_);
  if (child_) child_->resolveAssets(resolver);
}

void AnimNodeMask::advance(float seconds, const IAnimTreeContext& context) {
  if (child_) child_->advance(seconds, context);
}

void AnimNodeMask::evaluate(const PoseMask* mask, Pose& pose, PosePool& pool) {
  if (!child_) {
    pose.clearFlags();
    return;
  }
  // With at most one mask present no intersection is needed; a named mask that was not found
  // restricts nothing.
  if (!mask_ || mask == nullptr) {
    child_->evaluate(mask_ ? mask_.get() : mask, pose, pool);
    return;
  }
  std::unique_ptr<PoseMask> both = pool.acquireMask();
  bool anyJoint = false;
  bool anyFloat = false;
  const bool joined = intersectMasks(mask_->jointMask, mask->jointMask, both->jointMask, &anyJoint) &&
                      intersectMasks(mask_->floatMask, mask->floatMask, both->floatMask, &anyFloat);
  // An intersection that fails or keeps no entry skips the child, as there is nothing for it to
  // fill.
  if (joined && (anyJoint || anyFloat)) {
    child_->evaluate(both.get(), pose, pool);
  } else {
    pose.clearFlags();
  }
  pool.releaseMask(std::move(both));
}

void AnimNodeMask::resolveAssets(const IAssetResolver* resolver) {
  if (maskName_) mask_ = resolver != nullptr ? resolver->findMask(*maskName_) : nullptr;
  if (child_) child_->resolveAssets(resolver);
}

// Empty results are kept as absent children, which blend and mask nodes check for before each use.
std::unique_ptr<AnimTreeNode> createTreeNode(const AnimNodeBaseDef& definition,
                                             const IAnimTreeInitializationContext& context) {
  // The type selects the node; a definition whose class does not match it builds none.
  switch (definition.type) {
    case 0:
      if (auto* clip = dynamic_cast<const AnimNodeClipDef*>(&definition)) return std::make_unique<AnimClipNode>(*clip, context);
      return {};
    case 1:
      if (auto* blend = dynamic_cast<const AnimNodeBlendDef*>(&definition))
        return std::make_unique<AnimNodeBlend>(*blend, context);
      return {};
    case 2:
      if (auto* mask = dynamic_cast<const AnimNodeMaskDef*>(&definition)) return std::make_unique<AnimNodeMask>(*mask, context);
      return {};
    default:
      return {};
  }
}

void AnimNodeBlend::noteFor(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  if (left_) left_->noteFor(notes);
  if (right_) right_->noteFor(notes);
}

void AnimNodeMask::noteFor(StepNotes& notes) const {
  notes.note(this, sizeof(*this));
  if (child_) child_->noteFor(notes);
}

}  // namespace animation
