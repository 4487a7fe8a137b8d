/*
 * Keeps one entity's render data current and owns the caches behind it, keyed by asset id, by skin
 * and anchor, or by mesh node and primitive. Construction registers the component with the render
 * service and destruction unregisters it. Each update first drops what a replaced skeleton made
 * stale, then restarts the prefetch list, then updates transforms and primitive entries. The
 * lookup helpers create a cache entry on first use and return the stored one afterwards.
 */
#include "entities/render/render_component.h"

#include <algorithm>

#include "animation/hierarchy.h"
#include "core/profiling/named_scope.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "entities/model_entry.h"
#include "assets/item_collection.h"
#include "assets/morph_target_buffer_item.h"
#include "assets/skin_item.h"
#include "entities/render/render.h"

namespace avatar::render {
namespace {

// The skin id fills the high 32 bits and the anchor's bit pattern the low ones. Casting the anchor
// to 32 bits unsigned first keeps -1 from sign-extending over the id: skin 7 with anchor -1 gives
// 0x00000007FFFFFFFF.
std::uint64_t skinKey(std::uint32_t skinId, std::int32_t anchor) {
  return (std::uint64_t{skinId} << 32) | static_cast<std::uint32_t>(anchor);
}

}  // namespace

// The downcast requires render to be a Render object.
Component::Component(avatar::Entity& entity, std::uint32_t features, IRender& render)
    : entities::Component(entity),
      skinningMatrices_((features & kyxAvatar2EntityFeature_Rendering_SkinningMatrices) != 0),
      render_(static_cast<Render&>(render)) {
  render_.registerComponent(this);
  if (entity.isActive()) update();
}

Component::~Component() { render_.unregisterComponent(this); }

void Component::update() {
  if (!entity().isActive()) return;
  KYX_NAMED_SCOPE("avatar::render::Component::update");
  bool rebuild = false;
  // Tested after the inactive check, so a skeleton change on an inactive entity stays pending
  // until it is active again.
  if (hierarchyChanged_) {
    // The entries point into the poses: they are rebuilt with them.
    instancePoses_.clear();
    // Holds raw pointers into instancePoses_, so it must be emptied together with that map.
    resolvedPoses_.clear();
    morphChannelMaps_.clear();
    hierarchyChanged_ = false;
    rebuild = true;
  }
  // Starts at 0 and advances before the lists are written, so a new list, whose writtenIn is 0,
  // never looks written in the current update.
  ++updates_;
  const auto& output = *entity().getComponent<entities::AnimationOutputDataComponent>();
  // The lock keeps the skeleton alive for the whole update. An expired one gives null, which the
  // pose and channel map builders accept.
  const std::shared_ptr<const animation::Hierarchy> skeleton = output.pose.hierarchy.lock();
  touched_.clear();
  entity().noteFor<entities::AnimationOutputDataComponent, entities::ModelComponent>(touched_);
  noteTouched(output.pose.floatValues.data(), output.pose.floatValues.size() * sizeof(float));
  updateTransforms(skeleton.get());
  updateFromEntity(skeleton.get(), rebuild);
}

void Component::prefetchSelf() const { animation::prefetchBytes(this, sizeof(Component)); }

void Component::noteTouched(const void* data, std::size_t bytes) { touched_.note(data, bytes); }

Component::NodeTransforms Component::getNodeWorldTransforms(const entities::ModelEntry& model) const {
  const auto found = instancePoses_.find(model.collection()->assetId());
  if (found == instancePoses_.end() || !found->second.worldTransforms) return {0, nullptr};
  // Skips the extra slot that buildInstancePose allocates ahead of node 0, so transforms[i]
  // belongs to node i.
  return {model.nodeCount(), found->second.worldTransforms->data() + 1};
}

InstancePose& Component::instancePoseFor(const entities::ModelEntry& model, const animation::Hierarchy* skeleton) {
  const std::uint32_t key = model.collection()->assetId();
  // Models that share a collection share one pose. The stored pointers survive later insertions
  // because an unordered_map does not move its elements when it rehashes.
  for (const ResolvedPose& resolved : resolvedPoses_)
    if (resolved.key == key) return *resolved.pose;
  auto found = instancePoses_.find(key);
  if (found == instancePoses_.end()) {
    std::vector<std::int32_t> parents(model.nodeCount());
    for (std::uint32_t i = 0; i < model.nodeCount(); ++i) parents[i] = model.parent(i);
    // Only views the local parents vector; buildInstancePose copies it into the pose, so the
    // vector may go afterwards.
    const InstanceNodes nodes{*model.collection(), model.namePointers(), parents};
    found = instancePoses_.emplace(key, render_.buildInstancePose(nodes, skeleton, skinningMatrices_)).first;
  }
  resolvedPoses_.push_back({key, &found->second});
  return found->second;
}

void Component::noteInstancePose(const InstancePose& pose) {
  noteTouched(&pose, sizeof(pose));
  noteTouched(pose.jointMap.data(), pose.jointMap.size() * sizeof(JointMapping));
  noteTouched(pose.unmappedOrder.data(), pose.unmappedOrder.size() * sizeof(std::int32_t));
  noteTouched(pose.parents.data(), pose.parents.size() * sizeof(std::int32_t));
}

const MorphChannelMap& Component::morphChannelMapFor(const ::asset::MorphTargetBufferItem& buffer,
                                                     const animation::Hierarchy* skeleton) {
  auto found = morphChannelMaps_.find(buffer.assetId());
  // An empty map is stored too, so a buffer without matching channels is not searched again on
  // each call.
  if (found == morphChannelMaps_.end())
    found = morphChannelMaps_.emplace(buffer.assetId(), Render::buildMorphChannelMap(buffer, skeleton)).first;
  return found->second;
}

SkinMatrices* Component::skinMatricesFor(const ::asset::SkinItem* skin, std::int32_t anchor) {
  if (!skinningMatrices_ || skin == nullptr) return nullptr;
  SkinMatrices& entry = skinMatrices_[skinKey(skin->assetId(), anchor)];
  // Only added elements become identity; matrices already there keep their values.
  entry.matrices.resize(skin->joints().size(), glm::mat4(1.0f));
  return &entry;
}

MorphWeights* Component::morphWeightsFor(const ::asset::MorphTargetBufferItem* buffer) {
  if (buffer == nullptr) return nullptr;
  MorphWeights& entry = morphWeights_[buffer->assetId()];
  entry.weights.resize(buffer->targetCount(), 0.0f);
  return &entry;
}

std::uint32_t Component::renderStateIdFor(const PrimitiveKey& key) {
  auto found = renderStateIds_.find(key);
  // A key draws an id only the first time, so the host sees the same id for it after update has
  // cleared the poses and channel maps.
  if (found == renderStateIds_.end()) found = renderStateIds_.emplace(key, render_.nextRenderStateId()).first;
  return found->second;
}

const SkinMatrices* Component::skinMatricesOf(const PrimitiveEntry& entry) const {
  if (!entry.skin) return nullptr;
  const auto found = skinMatrices_.find(skinKey(entry.skin->assetId(), entry.skinAnchor));
  // Uses find, where skinMatricesFor uses the inserting operator, so a query leaves the map
  // unchanged.
  return found != skinMatrices_.end() ? &found->second : nullptr;
}

}  // namespace avatar::render
