#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "animation/layers/step_notes.h"
#include "animation/named_clip_ref.h"

namespace animation {

class IAnimTreeContext;
class IAnimTreeInitializationContext;
class IAssetResolver;
class Pose;
class PoseMask;
class PosePool;
struct AnimNodeBaseDef;
struct AnimNodeBlendDef;
struct AnimNodeClipDef;
struct AnimNodeMaskDef;

// A node of a state's tree: advanced once per step, evaluated into a pose.
class AnimTreeNode {
 public:
  AnimTreeNode() = default;
  virtual ~AnimTreeNode() = default;
  AnimTreeNode(const AnimTreeNode&) = delete;
  AnimTreeNode& operator=(const AnimTreeNode&) = delete;

  virtual void evaluate(const PoseMask* mask, Pose& pose, PosePool& pool) = 0;
  virtual void advance(float seconds, const IAnimTreeContext& context) = 0;
  virtual void resolveAssets(const IAssetResolver* resolver) = 0;
  // Notes the node and its children, for the walk over the avatars to load ahead.
  virtual void noteFor(StepNotes& notes) const = 0;

  bool additive() const { return additive_; }

 protected:
  bool additive_ = false;
};

// Plays one clip at a phase that a parameter sets or that advances by its rate.
class AnimClipNode final : public AnimTreeNode {
 public:
  AnimClipNode(const AnimNodeClipDef& definition, const IAnimTreeInitializationContext& context);

  void evaluate(const PoseMask* mask, Pose& pose, PosePool& pool) override;
  void advance(float seconds, const IAnimTreeContext& context) override;
  void resolveAssets(const IAssetResolver* resolver) override;
  void noteFor(StepNotes& notes) const override { notes.note(this, sizeof(*this)); }

  float phase() const { return phase_; }
  const NamedClipRef& clip() const { return clip_; }

 private:
  void takeClipProperties();

  NamedClipRef clip_;
  float phase_ = 0.0f;
  float rate_ = 1.0f;
  float inverseDuration_ = 0.0f;
  bool looping_ = false;
  const AnimNodeClipDef* definition_;
};

// Mixes two subtrees by a weight: interpolated, or the right one added onto the left.
class AnimNodeBlend final : public AnimTreeNode {
 public:
  AnimNodeBlend(const AnimNodeBlendDef& definition, const IAnimTreeInitializationContext& context);

  void evaluate(const PoseMask* mask, Pose& pose, PosePool& pool) override;
  void advance(float seconds, const IAnimTreeContext& context) override;
  void resolveAssets(const IAssetResolver* resolver) override;
  void noteFor(StepNotes& notes) const override;

  float weight() const { return weight_; }
  // 1 interpolate, 0 add.
  std::int32_t mode() const { return mode_; }

 private:
  std::unique_ptr<AnimTreeNode> left_;
  std::unique_ptr<AnimTreeNode> right_;
  float weight_;
  std::int32_t mode_ = 1;
  std::optional<std::uint64_t> weightParameter_;
};

// Restricts a subtree to the entries of a named mask.
class AnimNodeMask final : public AnimTreeNode {
 public:
  AnimNodeMask(const AnimNodeMaskDef& definition, const IAnimTreeInitializationContext& context);

  void evaluate(const PoseMask* mask, Pose& pose, PosePool& pool) override;
  void advance(float seconds, const IAnimTreeContext& context) override;
  void resolveAssets(const IAssetResolver* resolver) override;
  void noteFor(StepNotes& notes) const override;

 private:
  std::unique_ptr<AnimTreeNode> child_;
  std::shared_ptr<const PoseMask> mask_;
  std::optional<std::string> maskName_;
};

// The node of the definition's type with its children; empty for an unknown type.
std::unique_ptr<AnimTreeNode> createTreeNode(const AnimNodeBaseDef& definition,
                                             const IAnimTreeInitializationContext& context);

}  // namespace animation
