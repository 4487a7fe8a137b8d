/*
 * Keeps two kinds of behaviour context in step with the entity's animation assets. Both subscribe
 * to the behaviour's asset refresh: the evaluation context rebuilds its pose pools when the
 * hierarchy changes, and the clip table looks up its clips again. Until a refresh brings a
 * resolver there are no pools and no clips, so pose requests and clip lookups give null.
 */
#include "behavior/animation_context.h"

#include <atomic>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/tagged_clip.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "AnimationContext";

// Logs a message once per process: the first time it passes the threshold.
void logOnce(std::atomic<bool>& pending, const char* text) {
  // Tested before the flag is touched, so a message that is filtered out does not use up its
  // single chance.
  if (!logger::isLevelEnabled(logger::Level::Critical)) return;
  // The exchange returns true to one caller only, even when several threads get here at once.
  if (pending.exchange(false)) KYX_LOG_AS(logger::Level::Critical, kSource, "%s", text);
}

std::atomic<bool> posePoolMessagePending{true};
std::atomic<bool> behaviorPosePoolMessagePending{true};

}  // namespace

std::shared_ptr<AnimationEvalContext> AnimationEvalContext::makeShared(Behavior& behavior) {
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<AnimationEvalContext> context(new AnimationEvalContext());
  AnimationEvalContext* self = context.get();
  context->refreshListener_ = behavior.addRefreshAnimAssetsListener(
      [self](const ::events::EventId&, const Behavior::ResolverPayload& resolver) {
        self->setHierarchy(resolver ? resolver->getHierarchy() : nullptr);
        self->assetResolver_ = resolver;
        return true;
      });
  return context;
}

AnimationEvalContext::~AnimationEvalContext() = default;

void AnimationEvalContext::setHierarchy(std::shared_ptr<const animation::Hierarchy> hierarchy) {
  // Compared by pointer: a refresh with the same hierarchy object keeps the pools and the poses in
  // them, while an equal but separate one replaces both pools.
  if (hierarchy == hierarchy_) return;
  hierarchy_ = std::move(hierarchy);
  if (!hierarchy_) {
    behaviorPosePool_.reset();
    posePool_.reset();
    return;
  }
  posePool_ = std::make_unique<animation::SharedObjectPool<animation::Pose>>(
      [this]() -> animation::Pose* {
        if (!hierarchy_) {
          logOnce(posePoolMessagePending, "[AnimationEvalContext] PosePool: hierarchy null");
          return nullptr;
        }
        return new animation::Pose(hierarchy_);
      },
      [](animation::Pose& pose) { pose.resetPooled(); });
  behaviorPosePool_ = std::make_unique<animation::SharedObjectPool<BehaviorPose>>(
      [this]() -> BehaviorPose* {
        if (!hierarchy_) {
          logOnce(behaviorPosePoolMessagePending, "[AnimationEvalContext] BehaviorPosePool: hierarchy null");
          return nullptr;
        }
        // Taken before the BehaviorPose is allocated, so a failure here leaves nothing to free.
        std::shared_ptr<animation::Pose> pose = posePool_->acquire();
        if (!pose) return nullptr;
        auto* made = new BehaviorPose();
        made->pose = std::move(pose);
        return made;
      },
      [](BehaviorPose& pose) { pose.reset(); });
}

std::shared_ptr<BehaviorPose> AnimationEvalContext::allocBehaviorPose(bool additive) {
  // The pools exist exactly while a hierarchy is set, so the second message names the usual cause.
  if (!behaviorPosePool_) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "[AnimationEvalContext] allocBehaviorPose(): invalid behavior pose pool");
    if (!hierarchy_)
      KYX_LOG_AS(logger::Level::Critical, kSource, "[AnimationEvalContext] allocBehaviorPose(): hierarchy not set");
    return nullptr;
  }
  std::shared_ptr<BehaviorPose> pose = behaviorPosePool_->acquire();
  // The mark is set on each request, since one pool serves additive and ordinary poses alike.
  if (pose && additive) pose->setAdditive();
  return pose;
}

void AnimationEvalContext::addEvent(::events::EventId eventId, dyno::SystemTypeId payloadTypeId, std::any payload) {
  // Events gather in call order and are not cleared here; whoever takes them through events() has
  // to empty the list.
  events_.push_back({eventId, payloadTypeId, std::move(payload), true});
}

std::shared_ptr<AnimationBehaviorContext> AnimationBehaviorContext::makeShared(Behavior& behavior) {
  if (!behavior.definition()) return nullptr;
  std::shared_ptr<AnimationBehaviorContext> context(new AnimationBehaviorContext());
  const std::span<const StringTable::Id> names = behavior.definition()->indexTable(getStringId("animClips"));
  context->clips_.reserve(names.size());
  // An AnimClipIndex is a position in this table, so every name gets an entry, duplicates
  // included: the third name is index 2.
  for (StringTable::Id name : names) {
    AnimClipEntry entry;
    entry.requestedName = std::string(stringOf(name));
    context->clips_.push_back(std::move(entry));
  }
  AnimationBehaviorContext* self = context.get();
  context->refreshListener_ = behavior.addRefreshAnimAssetsListener(
      [self](const ::events::EventId&, const Behavior::ResolverPayload& resolver) {
        self->resolve(resolver);
        return true;
      });
  return context;
}

AnimationBehaviorContext::~AnimationBehaviorContext() = default;

// Without a resolver nothing can be found: every entry is cleared.
void AnimationBehaviorContext::resolve(const std::shared_ptr<animation::IAssetResolver>& resolver) {
  for (AnimClipEntry& entry : clips_) {
    if (!entry.requestedName) continue;
    // Dropped before the lookup, so a clip from the previous assets cannot remain when the new
    // ones lack it.
    entry.clip = nullptr;
    if (!resolver) {
      entry.taggedClip = nullptr;
      continue;
    }
    entry.taggedClip = resolver->tryFindTaggedClip(*entry.requestedName);
    // A tagged clip can redirect the name: if "walk" finds one whose animationName is "walk_slow",
    // the clip searched for is "walk_slow"; without a tagged clip it is "walk" itself.
    entry.resolvedName = entry.taggedClip ? entry.taggedClip->animationName : *entry.requestedName;
    entry.clip = resolver->findClip(*entry.resolvedName);
  }
}

void AnimationBehaviorContext::getAnimClip(AnimClipIndex index, const animation::Clip** clip,
                                           const animation::TaggedClip** taggedClip) const {
  // at() throws std::out_of_range for an index outside the table. The pointers handed out are
  // borrowed from the entry, and the next refresh may replace what they point to, so they should
  // not be kept across one.
  const AnimClipEntry& entry = clips_.at(static_cast<std::size_t>(index.index));
  *clip = entry.clip.get();
  *taggedClip = entry.taggedClip.get();
}

}  // namespace avatar::behavior
