/*
 * Sorts loaded collections into the legacy, runtime-rig and behaviour slots and rebuilds the asset
 * resolvers from them. A load enters through onCollectionLoaded; a change made by
 * addAnimationPackage or updateMatching ends in pruneDerived and then onAssetsChanged, which
 * refreshes the resolvers and tells the output, update and streaming sides. Merged or updated
 * copies stay in derived_ so that their tables can be dropped once no slot holds them. Whether the
 * entity's rig is resolved decides which slot counts as the animation collection.
 */
#include "animation/service/assets_component.h"

#include "animation/hierarchy.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "animation/service/avatar_asset_resolver.h"
#include "animation/service/collection_merging.h"
#include "animation/service/facet_lookup.h"
#include "animation/service/rig_state.h"
#include "animation/service/update_component.h"
#include "animation/service/animation.h"
#include "assets/animation_items.h"
#include "assets/mesh_primitive_item.h"
#include "assets/original_item_collection.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "streaming/streaming.h"

namespace animation {
namespace {

constexpr const char* kLegacyResolverName = "Legacy Anim AssetResolver";
constexpr const char* kRtRigResolverName = "RTRig AssetResolver";
constexpr const char* kBehaviorResolverName = "Behavior AssetResolver";

// Null both for an empty list and for a front item that fails the cast; callers treat the two
// alike.
std::shared_ptr<const asset::ModelAnimationHierarchy> firstHierarchyItem(const asset::ItemCollection& collection) {
  const auto& items = collection.getItemsOfType<asset::ModelAnimationHierarchy>();
  return items.empty() ? nullptr : std::dynamic_pointer_cast<const asset::ModelAnimationHierarchy>(items.front());
}

// prepareRtRigCollection stores the content from before its hierarchy swap as an
// OriginalItemCollection item. Null means that the package carries no such content.
std::shared_ptr<const asset::ItemCollection> underlyingCollection(const asset::ItemCollection& collection) {
  const auto& items = collection.getItemsOfType<asset::OriginalItemCollection>();
  if (items.empty()) return nullptr;
  const auto* original = dynamic_cast<const asset::OriginalItemCollection*>(items.front().get());
  return original != nullptr ? original->original() : nullptr;
}

template <typename ItemType>
std::size_t countOf(const asset::ItemCollection& collection) {
  return collection.getItemsOfType<ItemType>().size();
}

}  // namespace

AssetsComponent::AssetsComponent(avatar::Entity& entity, avatar::streaming::IStreaming& streaming)
    : entities::Component(entity), streaming_(streaming), animation_(runningAnimation()) {}

// Looks the service up again instead of using animation_, because the service may already be gone
// when the entity is destroyed; there are then no tables to tell.
AssetsComponent::~AssetsComponent() {
  Animation* animation = findRunningAnimation();
  if (animation == nullptr) return;
  for (const auto& collection : derived_) animation->tableRegistry().onCollectionRemoved(*collection);
}

AnimTableRegistry& AssetsComponent::tables() const { return animation_->tableRegistry(); }

// The order of the tests matters: a collection with a hierarchy is an animation package even if it
// also holds clips, rig graphs or behaviours. The last two branches want exactly one item and no
// meshes, so one rig graph together with a mesh, but no hierarchy or runtime-rig clip, is ignored.
void AssetsComponent::onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId) {
  if (!collection) return;
  if (countOf<asset::ModelAnimationHierarchy>(*collection) > 0) {
    addAnimationPackage(collection);
  } else if (countOf<asset::ModelAnimationRtRigClip>(*collection) > 0) {
    behaviorCollection_ = collection;
    refreshBehaviorAssetResolver();
    notifyRtRigAssetsIfComplete();
  } else if (countOf<asset::RigGraphItem>(*collection) == 1 && !collection->hasMeshPrimitives()) {
    updateMatching(rtRigCollection_, *collection, typeid(asset::RigGraphItem));
  } else if (countOf<asset::BehaviorItem>(*collection) == 1 && !collection->hasMeshPrimitives()) {
    updateMatching(behaviorCollection_, *collection, typeid(asset::BehaviorItem));
  }
}

void AssetsComponent::addAnimationPackage(const std::shared_ptr<asset::ItemCollection>& package) {
  if (package == legacyCollection_ || package == rtRigCollection_) return;
  // With a resolved rig and a filled slot, the default runtime-rig package replaces nothing; it
  // only adds the rig graphs and encodings missing by name. With the slot still empty it goes on
  // below like any other package.
  if (animation_ != nullptr && package == animation_->getRtRigPackage()) {
    if (!hasResolvedRig(entity())) {
      KYX_LOG_AS(logger::Level::Info, "AssetsComponent", "Adding the default RtRig package to a non RtRig entity %p.",
              static_cast<const void*>(&entity()));
    } else if (rtRigCollection_) {
      auto merged = mergeRigItems(rtRigCollection_, *package, tables());
      // An unchanged pointer means that nothing was missing, so only a real copy is recorded as
      // owned.
      if (merged != rtRigCollection_) derived_.push_back(merged);
      rtRigCollection_ = std::move(merged);
      pruneDerived();
      onAssetsChanged();
      return;
    }
  }
  // The default animation package is a fallback: it is taken only while the legacy slot is empty.
  if (animation_ != nullptr && package == animation_->getDefaultAnimPackage() && legacyCollection_) return;
  auto hierarchyItem = firstHierarchyItem(*package);
  if (!hierarchyItem) {
    KYX_LOG_AS(logger::Level::Error, "AssetsComponent",
        "An anim package with no hierarchy on entity %p.", static_cast<const void*>(&entity()));
    return;
  }
  hierarchyItem_ = std::move(hierarchyItem);
  const std::shared_ptr<const asset::ItemCollection> underlying = underlyingCollection(*package);
  auto underlyingHierarchy = underlying ? firstHierarchyItem(*underlying) : nullptr;
  originalHierarchyItem_ = underlyingHierarchy ? underlyingHierarchy : hierarchyItem_;
  lastAnimationPackage_ = package;

  std::shared_ptr<const asset::ItemCollection> accepted = package;
  // Here the new package is the target, and rig items it lacks are carried over from the previous
  // collection. If the old one has graphs A and B and the new one has B, the result holds the new
  // B and the old A.
  if (rtRigCollection_ && animation_ != nullptr) {
    accepted = mergeRigItems(accepted, *rtRigCollection_, tables());
    if (accepted != package) derived_.push_back(accepted);
  }
  // While rig resolution is pending, the legacy slot reads the content with its own hierarchy;
  // otherwise both slots share one collection.
  legacyCollection_ = isAwaitingRigResolution(entity()) && underlying ? underlying : accepted;
  rtRigCollection_ = accepted;
  pruneDerived();
  onAssetsChanged();
}

// Without a resolved rig, a filled slot and the service, the incoming items are dropped, not kept
// for later. When no file name matches, the slot keeps its collection and nobody is notified.
void AssetsComponent::updateMatching(std::shared_ptr<const asset::ItemCollection>& slot,
                                     const asset::ItemCollection& incoming, std::type_index type) {
  if (!hasResolvedRig(entity()) || !slot || animation_ == nullptr) return;
  auto updated = updateMatchingItems(*slot, incoming, type, entity().id(), tables());
  if (!updated) return;
  derived_.push_back(updated);
  slot = std::move(updated);
  pruneDerived();
  onAssetsChanged();
}

// Call this only after the slots are assigned, or a fresh copy that no slot holds yet loses its
// table at once. tables() needs the service, but derived_ is filled only when animation_ is set,
// so without it the predicate never runs.
void AssetsComponent::pruneDerived() {
  std::erase_if(derived_, [&](const std::shared_ptr<const asset::ItemCollection>& collection) {
    const bool held = collection == legacyCollection_ || collection == rtRigCollection_ ||
                      collection == behaviorCollection_ || collection == lastAnimationPackage_;
    if (!held) tables().onCollectionRemoved(*collection);
    return !held;
  });
}

// Follows the rig state at the time of the call, so the answer can change without any slot
// changing.
const std::shared_ptr<const asset::ItemCollection>& AssetsComponent::animationCollection() const {
  return hasResolvedRig(entity()) ? rtRigCollection_ : legacyCollection_;
}

// Needs both halves, so whichever of the animation and behaviour collections arrives last triggers
// the first notification.
void AssetsComponent::notifyRtRigAssetsIfComplete() {
  if (!animationCollection() || !behaviorCollection_) return;
  if (auto* update = entity().getComponent<UpdateComponent>()) update->onRtRigAssetsChanged(*this);
}

// The resolvers are refreshed before the update component is told, so that it finds current
// content when it asks for them.
void AssetsComponent::onAssetsChanged() {
  refreshLegacyAssetResolver();
  refreshRtRigAssetResolver();
  refreshBehaviorAssetResolver();
  // The output gets the hierarchy from before a runtime-rig swap, not the one the resolvers use.
  if (originalHierarchyItem_ && originalHierarchyItem_->hierarchy()) {
    if (auto* output = entity().getComponent<entities::AnimationOutputDataComponent>())
      output->setHierarchy(originalHierarchyItem_->hierarchy());
  }
  if (auto* update = entity().getComponent<UpdateComponent>()) update->onAssetsChanged(*this);
  if (rtRigCollection_) streaming_.registerPackings(*rtRigCollection_);
  streaming_.invalidateRetarget(entity());
  notifyRtRigAssetsIfComplete();
}

// The resolver object is made once and reused, so pointers handed out earlier see the refreshed
// content. It comes back cleared, and the caller must add its collections again. animation_ must
// be set, which each refresh method checks first.
AvatarAssetResolver& AssetsComponent::resolverIn(std::shared_ptr<IAssetResolver>& slot, const char* name) {
  if (!slot) slot = std::make_shared<AvatarAssetResolver>(name, *animation_);
  auto* resolver = dynamic_cast<AvatarAssetResolver*>(slot.get());
  if (resolver == nullptr) KYX_FATAL_AS("AssetsComponent", "dynamic_cast failed, see the source");
  resolver->clear();
  return *resolver;
}

void AssetsComponent::refreshLegacyAssetResolver() {
  if (animation_ == nullptr || !hierarchyItem_ || !legacyCollection_) return;
  resolverIn(legacyResolver_, kLegacyResolverName).addCollection(legacyCollection_);
}

void AssetsComponent::refreshRtRigAssetResolver() {
  if (animation_ == nullptr || !rtRigCollection_) return;
  AvatarAssetResolver& resolver = resolverIn(rtRigResolver_, kRtRigResolverName);
  resolver.addCollection(rtRigCollection_);
  // Replaces the hierarchy that addCollection may have picked up, so table lookups are keyed by
  // the runtime rig.
  resolver.setHierarchy(getRtRigHierarchy());
}

void AssetsComponent::refreshBehaviorAssetResolver() {
  if (animation_ == nullptr || !behaviorCollection_ || !animationCollection()) return;
  AvatarAssetResolver& resolver = resolverIn(behaviorResolver_, kBehaviorResolverName);
  resolver.addCollection(behaviorCollection_);
  // Set before the animation collection is added, so that a non-null runtime-rig hierarchy is kept
  // over that collection's own. The behaviour collection goes in first and so wins when both have
  // an item of the same name.
  resolver.setHierarchy(getRtRigHierarchy());
  resolver.addCollection(animationCollection());
}

const std::shared_ptr<IAssetResolver>& AssetsComponent::getLegacyAssetResolver() {
  refreshLegacyAssetResolver();
  return legacyResolver_;
}

const std::shared_ptr<IAssetResolver>& AssetsComponent::getRtRigAssetResolver() {
  refreshRtRigAssetResolver();
  return rtRigResolver_;
}

const std::shared_ptr<IAssetResolver>& AssetsComponent::getBehaviorAssetResolver() {
  refreshBehaviorAssetResolver();
  return behaviorResolver_;
}

}  // namespace animation
