/*
 * Chooses and runs the way a streamed pose reaches an entity's output pose.
 * createStreamingRetarget compares the streamed skeleton with the target and looks at the entity's
 * rig resolver, then returns one of four kinds; when nothing fits it falls back to the no-op kind,
 * so the result is never null. For each frame the caller fills sourcePose() and then calls
 * retarget(), which copies, maps or hands the pose to the rig resolver, or does nothing if the
 * frame already went into the output. interpolatePoses stands apart and blends two poses of equal
 * shape.
 */
#include "streaming/streaming_retarget.h"

#include <string>
#include <utility>
#include <vector>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_retargeter.h"
#include "core/profiling/source_log.h"
#include "rig/resolver/rig_resolver_component.h"
#include "animation/service/assets_component.h"
#include "animation/service/rig_state.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "core/events/event_declaration.h"
#include "streaming/skeleton_packing.h"

namespace avatar::streaming {

namespace {

constexpr const char* kLogSource = "StreamingRetarget";

// One joint or channel, by its index in the source and in the target skeleton.
struct IndexPair {
  std::int32_t source;
  std::int32_t target;
};

// Holds the two ids every kind answers.
class RetargetBase : public IStreamingRetarget {
 public:
  // Ids are kept signed: one above 2147483647 reads back negative, as 0xFFFFFFFF gives -1, and a
  // cast to unsigned restores it.
  RetargetBase(std::uint32_t sourceId, std::uint32_t targetId)
      : sourceId_(static_cast<std::int32_t>(sourceId)), targetId_(static_cast<std::int32_t>(targetId)) {}
  std::int32_t sourceHierarchyId() const override { return sourceId_; }
  std::int32_t targetHierarchyId() const override { return targetId_; }

 private:
  std::int32_t sourceId_;
  std::int32_t targetId_;
};

// The frame goes straight into the entity's output pose.
class NoopStreamingRetarget final : public RetargetBase {
 public:
  NoopStreamingRetarget(Entity& entity, std::uint32_t sourceId, std::uint32_t targetId)
      : RetargetBase(sourceId, targetId), entity_(&entity) {}
  animation::Pose& sourcePose() override {
    // Looked up on each call, so the reference is to the component the entity has now; callers
    // should not keep it across frames.
    auto* output = entity_->getComponent<entities::AnimationOutputDataComponent>();
    return output != nullptr ? output->pose : detached_;
  }
  // Nothing is left to do, because sourcePose() was the output pose itself.
  StreamingResult retarget(entities::AnimationOutputDataComponent&) override { return {}; }

 private:
  Entity* entity_;
  // Only for an entity without an output pose, which takes no frame.
  animation::Pose detached_{0, 0};
};

// The entity's rig resolver, when it is ready to retarget.
::runtime_rig::resolver::RigResolverComponent* readyRigResolver(Entity& entity) {
  return animation::hasResolvedRig(entity) ? entity.getComponent<::runtime_rig::resolver::RigResolverComponent>() : nullptr;
}

// The rig resolver carries the frame from the streamed skeleton onto the output pose.
class RigResolverStreamingRetarget final : public RetargetBase {
 public:
  RigResolverStreamingRetarget(Entity& entity, std::uint32_t sourceId, std::uint32_t targetId,
                               const std::shared_ptr<const animation::Hierarchy>& source)
      : RetargetBase(sourceId, targetId), entity_(&entity), own_(source) {
    // Joints that no frame has written yet then carry the skeleton's default into the rig
    // resolver.
    own_.resetToDefault();
  }
  animation::Pose& sourcePose() override { return own_; }
  StreamingResult retarget(entities::AnimationOutputDataComponent& output) override {
    // If the entity has lost its resolver since creation, the output keeps its last pose and the
    // frame still counts as applied.
    if (auto* rig = entity_->getComponent<::runtime_rig::resolver::RigResolverComponent>()) rig->retarget(own_, output.pose);
    return {};
  }

 private:
  Entity* entity_;
  animation::Pose own_;
};

// Points the entity's rig resolver from the streamed skeleton to its output pose's.
void resolveFromStreamedSkeleton(Entity& entity, ::runtime_rig::resolver::RigResolverComponent& rig,
                                 const std::shared_ptr<const animation::Hierarchy>& source) {
  auto* assets = entity.getComponent<animation::AssetsComponent>();
  const auto* output = entity.getComponent<entities::AnimationOutputDataComponent>();
  // Gives up silently, here and when the cast below fails; createStreamingRetarget notices by
  // asking isRigResolved afterwards.
  if (assets == nullptr || output == nullptr) return;
  rig.setAssetResolver(assets->getLegacyAssetResolver());
  if (const auto* avatarAssets = dynamic_cast<const animation::IAvatarAssetResolver*>(assets->getRtRigAssetResolver().get()))
    rig.setHierarchies(source, output->pose.hierarchy.lock(), *avatarAssets);
}

// The rig resolver that carries a stream of the skeleton onto the entity's output pose:
// the ready one, or, for a runtime-rig entity whose output pose is of the avatar's own
// skeleton, the one not yet resolved. Only an entity that animates itself resolves its rig
// from its assets; one that just plays streams back leaves that to the streamed skeleton.
::runtime_rig::resolver::RigResolverComponent* streamedRigResolver(Entity& entity,
                                                        const std::shared_ptr<const animation::Hierarchy>& source) {
  if (auto* ready = readyRigResolver(entity)) return ready;
  auto* rig = entity.getComponent<::runtime_rig::resolver::RigResolverComponent>();
  const auto* output = entity.getComponent<entities::AnimationOutputDataComponent>();
  // An entity with neither a ready nor a runtime rig takes the frame directly, so null here leads
  // to the no-op kind.
  if (rig == nullptr || !rig->useRuntimeRig() || output == nullptr) return nullptr;
  const auto avatar = output->pose.hierarchy.lock();
  // If the output pose already has the streamed skeleton, the rig has nothing to carry over. A
  // hierarchy that no longer exists gives null too.
  return avatar && !avatar->isSameHierarchy(*source) ? rig : nullptr;
}

// Copies the joints and channels the two skeletons share. With the entity's rig resolver
// ready, the output pose is of the avatar's own skeleton: the pairs then fill a pose of
// the target skeleton, which the rig resolver carries on.
class SimpleStreamingRetarget final : public RetargetBase {
 public:
  SimpleStreamingRetarget(Entity& entity, std::uint32_t sourceId, std::uint32_t targetId,
                          const std::shared_ptr<const animation::Hierarchy>& source,
                          const std::shared_ptr<const animation::Hierarchy>& target, std::vector<IndexPair> joints,
                          std::vector<IndexPair> channels)
      : RetargetBase(sourceId, targetId),
        entity_(&entity),
        own_(source),
        rigInput_(target),
        joints_(std::move(joints)),
        channels_(std::move(channels)) {
    own_.resetToDefault();
    rigInput_.resetToDefault();
  }
  animation::Pose& sourcePose() override { return own_; }
  // The route is chosen per frame, since the rig may become ready or stop being so after creation.
  // With a ready rig the data goes from own_ through rigInput_ to the output; without one the
  // pairs go straight from own_ to the output.
  StreamingResult retarget(entities::AnimationOutputDataComponent& output) override {
    ::runtime_rig::resolver::RigResolverComponent* rig = readyRigResolver(*entity_);
    // The destination has to match the route: rigInput_ has the target skeleton that the pair
    // indices refer to, whereas with a ready rig the output pose has the avatar's own.
    copyPairs(rig != nullptr ? rigInput_ : output.pose);
    if (rig != nullptr) rig->retarget(rigInput_, output.pose);
    return {};
  }

 private:
  // Target entries without a pair keep their value: the default in rigInput_, whatever was there
  // before in an output pose.
  void copyPairs(animation::Pose& destination) const {
    for (const IndexPair& pair : joints_) {
      const auto m = static_cast<std::size_t>(pair.source);
      const auto n = static_cast<std::size_t>(pair.target);
      // The pairs were made from the hierarchies, not from this destination, so both ends are
      // checked: the pair {3, 5} is skipped for a pose of 5 joints.
      if (m < own_.jointTransforms.size() && n < destination.jointTransforms.size())
        destination.jointTransforms[n] = own_.jointTransforms[m];
    }
    for (const IndexPair& pair : channels_) {
      const auto i = static_cast<std::size_t>(pair.source);
      const auto j = static_cast<std::size_t>(pair.target);
      if (i < own_.floatValues.size() && j < destination.floatValues.size())
        destination.floatValues[j] = own_.floatValues[i];
    }
  }

  // Not owned; the entity must outlive the retargeter.
  Entity* entity_;
  animation::Pose own_;
  animation::Pose rigInput_;  // of the target skeleton
  std::vector<IndexPair> joints_;
  std::vector<IndexPair> channels_;
};

// Maps through the hierarchies' retargeting information.
class StreamingAnimRetarget final : public RetargetBase {
 public:
  StreamingAnimRetarget(std::uint32_t sourceId, std::uint32_t targetId,
                        std::shared_ptr<const animation::Hierarchy> source,
                        std::shared_ptr<const animation::Hierarchy> target)
      : RetargetBase(sourceId, targetId),
        source_(std::move(source)),
        target_(std::move(target)),
        own_(source_),
        retargeter_(*source_, *target_),
        versionMismatch_("OnVersionMismatch", ::events::kExperimentalPayload) {
    own_.resetToDefault();
  }
  animation::Pose& sourcePose() override { return own_; }
  // Fails anew for each frame that cannot be mapped, each time with an event that carries no
  // payload and a critical log entry.
  StreamingResult retarget(entities::AnimationOutputDataComponent& output) override {
    if (retargeter_.retarget(own_, output.pose)) return {};
    versionMismatch_.sendEmpty();
    KYX_LOG_AS(logger::Level::Critical, "StreamingAnimRetarget", "Skeleton mismatch on retargetting pose");
    return std::unexpected(StreamingError::SkeletonMismatch);
  }

 private:
  // These two must stay declared before own_ and retargeter_, which are built from them after the
  // constructor's parameters have been moved away. Holding them also keeps the hierarchies alive,
  // as a pose refers to its hierarchy only weakly.
  std::shared_ptr<const animation::Hierarchy> source_;
  std::shared_ptr<const animation::Hierarchy> target_;
  animation::Pose own_;
  animation::PoseRetargeter retargeter_;
  ::events::EventDeclaration versionMismatch_;
};

// The message serves as the format string and must contain exactly one %p, which receives the
// entity's address.
void logForEntity(const char* message, const Entity& entity) {
  KYX_LOG_AS(logger::Level::Error, kLogSource, message, static_cast<const void*>(&entity));
}

bool sameNames(const std::string& a, const std::string& b) { return a.size() == b.size() && a == b; }

// Each joint's names from itself up to the root.
std::vector<std::vector<const std::string*>> jointPaths(const animation::Hierarchy& hierarchy) {
  // With hips at 0, spine at 1 and head at 2, paths[2] is head, spine, hips. A negative parent
  // index ends the walk, so the parents must not form a loop. The paths point into the hierarchy's
  // own names, which therefore have to outlive them.
  std::vector<std::vector<const std::string*>> paths(hierarchy.getJointCount());
  for (std::size_t joint = 0; joint < paths.size(); ++joint) {
    for (std::int32_t at = static_cast<std::int32_t>(joint); at >= 0; at = hierarchy.parents[static_cast<std::size_t>(at)])
      paths[joint].push_back(&hierarchy.indexer.jointNames[static_cast<std::size_t>(at)]);
  }
  return paths;
}

// The whole chain has to agree: a hand under left_arm does not match a hand under right_arm, nor
// one with an extra joint above it.
bool samePath(const std::vector<const std::string*>& a, const std::vector<const std::string*>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameNames(*a[i], *b[i])) return false;
  return true;
}

// Exact comparison with no tolerance. A rotation and its negated quaternion count as different
// although they turn the same way, and a NaN never matches.
bool sameTransform(const math::Transform& a, const math::Transform& b) {
  for (int lane = 0; lane < 4; ++lane) {
    if (!(a.rotation[lane] == b.rotation[lane]) || !(a.translation[lane] == b.translation[lane]) ||
        !(a.scale[lane] == b.scale[lane]))
      return false;
  }
  return true;
}

// Target joints the entity's own packing sends at no reduced level of detail.
std::vector<bool> jointsSentOnlyAtFullDetail(const SkeletonPacking& packing, std::size_t targetJoints) {
  // Joints that the packing does not mention stay false and so are treated as sent.
  std::vector<bool> skipped(targetJoints, false);
  for (const JointPacking& joint : packing.joints) {
    if (joint.jointIndex < 0 || static_cast<std::size_t>(joint.jointIndex) >= targetJoints) continue;
    bool none = true;
    // Starts at 1 because level 0 is full detail; a single mode other than None at a reduced level
    // makes the joint count as sent.
    for (std::size_t lod = 1; lod < kNumRecordingLods; ++lod) {
      const JointLodModes& modes = joint.modes[lod];
      none = none && modes.translation == PackVector::None && modes.rotation == PackQuat::None &&
             modes.scale == PackVector::None;
    }
    skipped[static_cast<std::size_t>(joint.jointIndex)] = none;
  }
  return skipped;
}

std::shared_ptr<const SkeletonPacking> ownPacking(const Streaming& streaming, const Entity& entity) {
  const auto* assets = entity.getComponent<animation::AssetsComponent>();
  if (assets == nullptr) return nullptr;
  // The runtime-rig collection takes precedence over the legacy one. The id is the collection's,
  // whereas hierarchyOf takes a hierarchy's.
  const auto& collection = assets->rtRigCollection() ? assets->rtRigCollection() : assets->legacyCollection();
  return collection ? streaming.findEncoderByAssetId(collection->assetId()) : nullptr;
}

// Tries to pair the two skeletons by name. Null means that the entity has no registered packing or
// that neither skeleton covers the other, and the caller then goes on to the retargeting
// information.
std::unique_ptr<IStreamingRetarget> trySimple(const Streaming& streaming, Entity& entity, std::uint32_t sourceId,
                                              std::uint32_t targetId,
                                              const std::shared_ptr<const animation::Hierarchy>& source,
                                              const std::shared_ptr<const animation::Hierarchy>& targetHierarchy,
                                              bool fullDetail) {
  const animation::Hierarchy& target = *targetHierarchy;
  const std::shared_ptr<const SkeletonPacking> packing = ownPacking(streaming, entity);
  if (!packing) return nullptr;
  std::vector<IndexPair> channels;
  // Channels are paired by name with the first equal target. Unpaired channels are just not
  // copied; only joints decide whether this kind is usable.
  for (std::size_t i = 0; i < source->indexer.floatNames.size(); ++i) {
    for (std::size_t j = 0; j < target.indexer.floatNames.size(); ++j) {
      if (!sameNames(source->indexer.floatNames[i], target.indexer.floatNames[j])) continue;
      channels.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)});
      break;
    }
  }
  const auto sourcePaths = jointPaths(*source);
  const auto targetPaths = jointPaths(target);
  // Indexed by target joint. At full detail nothing is left out; otherwise joints sent only at
  // level 0 are neither paired nor held against the match.
  const std::vector<bool> notSent =
      fullDetail ? std::vector<bool>(targetPaths.size(), false) : jointsSentOnlyAtFullDetail(*packing, targetPaths.size());
  std::vector<IndexPair> joints;
  std::size_t skipped = 0;
  for (std::size_t m = 0; m < sourcePaths.size(); ++m) {
    std::size_t n = 0;
    while (n < targetPaths.size() && !samePath(sourcePaths[m], targetPaths[n])) ++n;
    if (n == targetPaths.size()) continue;
    if (notSent[n]) {
      ++skipped;
      continue;
    }
    // The transforms are copied unchanged, so a joint is paired only if both skeletons have the
    // same default for it. One that differs is not counted as skipped and so weighs against the
    // match below.
    if (sameTransform(source->defaultPose->jointTransforms[m], target.defaultPose->jointTransforms[n]))
      joints.push_back({static_cast<std::int32_t>(m), static_cast<std::int32_t>(n)});
  }
  // One skeleton has to be covered completely, skipped joints aside. With 60 source joints, 50
  // target joints and 5 skipped, 45 pairs are accepted because they equal 50 - 5, though not 60 -
  // 5; with 44 pairs neither side is covered and the result is null.
  if (joints.size() != sourcePaths.size() - skipped && joints.size() != targetPaths.size() - skipped) return nullptr;
  return std::make_unique<SimpleStreamingRetarget>(entity, sourceId, targetId, source, targetHierarchy, std::move(joints),
                                                   std::move(channels));
}

std::shared_ptr<const animation::Hierarchy> hierarchyOf(const Streaming& streaming, std::uint32_t assetId) {
  const auto item = streaming.findHierarchyByAssetId(assetId);
  // An unknown id and an item without a hierarchy both come out as null, which the caller treats
  // alike.
  return item ? item->hierarchy() : nullptr;
}

}  // namespace

std::unique_ptr<IStreamingRetarget> createStreamingRetarget(Streaming& streaming, Entity& entity,
                                                            std::uint32_t sourceId, std::uint32_t targetId,
                                                            bool fullDetail) {
  auto noop = [&] { return std::make_unique<NoopStreamingRetarget>(entity, sourceId, targetId); };
  const auto source = hierarchyOf(streaming, sourceId);
  // The default pose is required as well, since trySimple compares the joints of both default
  // poses.
  if (!source || !source->defaultPose) {
    logForEntity("Could not find source hierarchy for streaming retarget for entity %p", entity);
    return noop();
  }
  const auto target = hierarchyOf(streaming, targetId);
  if (!target || !target->defaultPose) {
    logForEntity("Could not find target hierarchy for streaming retarget for entity %p", entity);
    return noop();
  }
  // The same skeleton needs no retargeting, unless the entity's rig resolver carries it
  // on to the avatar's own skeleton.
  if (sourceId == targetId || source->isSameHierarchy(*target)) {
    ::runtime_rig::resolver::RigResolverComponent* rig = streamedRigResolver(entity, source);
    // Without a resolver to go through, the output pose can take the streamed skeleton's frame
    // directly.
    if (rig == nullptr) return noop();
    auto retargeter = std::make_unique<RigResolverStreamingRetarget>(entity, sourceId, targetId, source);
    // A resolver that was ready already is pointed at the streamed skeleton as well, because it
    // may have been resolved from another one.
    resolveFromStreamedSkeleton(entity, *rig, source);
    if (!rig->isRigResolved()) return noop();
    return retargeter;
  }
  // Tried before the retargeting information, which this kind does not need: direct copies are
  // enough when one skeleton covers the other.
  if (auto simple = trySimple(streaming, entity, sourceId, targetId, source, target, fullDetail)) return simple;
  const bool sourceInfo = source->indexer.hasRetargetInfo;
  const bool targetInfo = target->indexer.hasRetargetInfo;
  // Each side is reported separately, so if both lack the information the log shows two entries
  // before the final one.
  if (!sourceInfo) logForEntity("Could not find source hierarchy retarget for streaming retarget for entity %p", entity);
  if (!targetInfo) logForEntity("Could not find target hierarchy retarget for streaming retarget for entity %p", entity);
  if (sourceInfo && targetInfo) return std::make_unique<StreamingAnimRetarget>(sourceId, targetId, source, target);
  logForEntity("Could not create stream retarget for entity %p", entity);
  return noop();
}

// All three poses need the same number of joints and channels; otherwise out is left untouched.
// out may be a or b itself, since each value is read before it is overwritten and not needed
// again.
StreamingResult interpolatePoses(const animation::Pose& a, const animation::Pose& b, animation::Pose& out,
                                 float weight) {
  if (a.jointTransforms.size() != b.jointTransforms.size() || a.jointTransforms.size() != out.jointTransforms.size() ||
      a.floatValues.size() != b.floatValues.size() || a.floatValues.size() != out.floatValues.size())
    return std::unexpected(StreamingError::SkeletonMismatch);
  // Weight 0 gives a and weight 1 gives b; with 0.25 a value going from 2 to 6 becomes 0.75 * 2 +
  // 0.25 * 6 = 3. The weight is not clamped, so values outside 0 to 1 extrapolate.
  const float keep = 1.0f - weight;
  for (std::size_t joint = 0; joint < a.jointTransforms.size(); ++joint) {
    const math::Transform& from = a.jointTransforms[joint];
    const math::Transform& to = b.jointTransforms[joint];
    math::Transform& blended = out.jointTransforms[joint];
    blended.translation = keep * from.translation + weight * to.translation;
    blended.scale = keep * from.scale + weight * to.scale;
    // glm::slerp takes the shorter arc but mixes nearly equal rotations linearly, which can leave
    // the result slightly off unit length, hence the normalisation.
    blended.rotation = animation::normalizedOrIdentity(glm::slerp(from.rotation, to.rotation, weight));
  }
  for (std::size_t value = 0; value < a.floatValues.size(); ++value)
    out.floatValues[value] = keep * a.floatValues[value] + weight * b.floatValues[value];
  return {};
}

}  // namespace avatar::streaming
