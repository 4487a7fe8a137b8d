#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "animation/shared_object_pool.h"
#include "behavior/behavior.h"
#include "behavior/behavior_event.h"
#include "behavior/behavior_pose.h"
#include "behavior/context_base.h"
#include "behavior/value_types.h"

namespace animation {
class Hierarchy;
class Pose;
struct Clip;
struct TaggedClip;
}  // namespace animation

namespace avatar::behavior {

// The evaluation sub-context of a behaviour component: pose pools of the entity's
// current hierarchy, the resolver they follow, and the events an evaluation collects.
class AnimationEvalContext
    : public ContextBase<EvalSubContexts, EvalSubContexts::Animation, AnimationEvalContext*> {
 public:
  static std::shared_ptr<AnimationEvalContext> makeShared(Behavior& behavior);
  ~AnimationEvalContext() override;

  // A pooled behaviour pose (marked additive when asked); null, with a message, while
  // no hierarchy is known.
  std::shared_ptr<BehaviorPose> allocBehaviorPose(bool additive);
  void addEvent(::events::EventId eventId, dyno::SystemTypeId payloadTypeId, std::any payload);

  const std::shared_ptr<const animation::Hierarchy>& hierarchy() const { return hierarchy_; }
  const std::shared_ptr<animation::IAssetResolver>& assetResolver() const { return assetResolver_; }
  std::vector<BehaviorEvent>& events() { return events_; }
  // The pools, null while no hierarchy is known.
  const animation::SharedObjectPool<animation::Pose>* posePool() const { return posePool_.get(); }
  const animation::SharedObjectPool<BehaviorPose>* behaviorPosePool() const { return behaviorPosePool_.get(); }

 private:
  AnimationEvalContext() = default;
  void setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy);

  std::shared_ptr<const animation::Hierarchy> hierarchy_;
  std::unique_ptr<animation::SharedObjectPool<animation::Pose>> posePool_;
  std::unique_ptr<animation::SharedObjectPool<BehaviorPose>> behaviorPosePool_;
  std::unique_ptr<Behavior::RefreshSink> refreshListener_;
  std::shared_ptr<animation::IAssetResolver> assetResolver_;
  std::vector<BehaviorEvent> events_;
};

// A behaviour's clip table: one entry per "animClips" name of its definition, in index
// order, resolved against the entity's current animation assets.
class AnimationBehaviorContext
    : public ContextBase<BehaviorContext, BehaviorContext::Animation, std::shared_ptr<AnimationBehaviorContext>> {
 public:
  struct AnimClipEntry {
    std::shared_ptr<const animation::Clip> clip;
    std::optional<std::string> resolvedName;
    std::shared_ptr<animation::TaggedClip> taggedClip;
    std::optional<std::string> requestedName;
  };

  // Null when the behaviour has no definition.
  static std::shared_ptr<AnimationBehaviorContext> makeShared(Behavior& behavior);
  ~AnimationBehaviorContext() override;

  // The entry's clip and tagged clip (either may be null); the index must be one the
  // definition handed out.
  void getAnimClip(AnimClipIndex index, const animation::Clip** clip, const animation::TaggedClip** taggedClip) const;
  const std::vector<AnimClipEntry>& clips() const { return clips_; }

 private:
  AnimationBehaviorContext() = default;
  void resolve(const std::shared_ptr<animation::IAssetResolver>& resolver);

  std::unique_ptr<Behavior::RefreshSink> refreshListener_;
  std::vector<AnimClipEntry> clips_;
};

}  // namespace avatar::behavior
