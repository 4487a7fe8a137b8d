/*
 * Runs the animation service: it registers the item listeners, requests the default packages, and
 * steps each update component once a frame. The constructor fixes the order of setup, and the
 * destructor takes the same listeners off again. A frame delivers deferred events before the
 * components run and lends them one shared set of scratch poses. The layer registry and the
 * default hand clips are made on first request.
 */
#include "animation/service/animation.h"

#include "animation/hierarchy.h"
#include "animation/hierarchy_mask.h"
#include "animation/service/collection_preparation.h"
#include "behavior/nodes/avatar/layer_clip_defaults.h"
#include "core/profiling/named_scope.h"
#include "rig/rt_rig_facet.h"
#include "loading/asset_loader.h"
#include "loading/asset_manager.h"
#include "animation/service/no_op_component.h"
#include "animation/service/update_component.h"
#include "entities/entity.h"
#include "assets/item_collection.h"

namespace animation {

std::shared_ptr<const HandClipTable> makeDefaultHandClipTable() {
  auto table = std::make_shared<HandClipTable>();
  configureHandLayerDefaults(*table);
  return table;
}

// assetRegistry_ is declared after the listeners and so is not yet constructed when they are made;
// their constructors may bind a reference to it but must not use it.
Animation::Animation(avatar::runtime_rig::IRtRigFacet& rig, asset::specification::IManifest& manifest,
                     loading::IAssetManager& assets)
    : clipListener_(std::make_shared<ClipListener>(assetRegistry_)),
      rtRigClipListener_(std::make_shared<RtRigClipListener>(assetRegistry_)),
      hierarchyListener_(std::make_shared<HierListener>(assetRegistry_)),
      stateMachineListener_(std::make_shared<StateMachineListener>(assetRegistry_)),
      animTables_(std::make_shared<AnimTableRegistry>()),
      rig_(rig),
      manifest_(manifest),
      assets_(assets) {
  for (const auto& listener : listeners()) assets_.addListener(listener);
  // The parse hook is chosen before the default packages are requested, so that it is in place
  // when they are parsed.
  loading::setParseHook(rig_.isEnabled() ? &prepareRtRigCollection : &prepareLegacyCollection);
  requestDefaultPackages();
}

Animation::~Animation() {
  for (const auto& listener : listeners()) assets_.removeListener(listener);
  // Destroys the layer registry before the automatic destruction of the members begins, while they
  // all still exist.
  layerRegistry_.reset();
}

std::vector<std::shared_ptr<asset::IItemCollectionListener>> Animation::listeners() const {
  return {clipListener_, rtRigClipListener_, hierarchyListener_, stateMachineListener_, animTables_};
}

avatar::updateable::UpdateResult Animation::update(float frameTime) {
  avatarSystem::profiling::NamedScope scope("animation::update", __FILE__, __LINE__);
  sharedContext_.dispatchDeferredEvents();
  scratchPoses_.trim();
  // Each avatar's memory is cold by its turn: the next avatar's loads while this one updates.
  walkLoadingAhead(updateComponents_,
                   [&](UpdateComponent& component) { component.updateAnimation(frameTime, &scratchPoses_); });
  return {};
}

bool Animation::isAnimated(const avatar::Entity& entity) const {
  return entity.getComponent<NoOpComponent>() == nullptr;
}

AnimTable* Animation::getDefaultAnimTable() {
  return defaultAnimPackage_ ? animTables_->findTable(defaultAnimPackage_->assetId()) : nullptr;
}

std::shared_ptr<asset::AnimStatMachineDefItem> Animation::getMoodStateMachine() const {
  return stateMachineListener_->find("mood");
}

kyxAvatar2Result Animation::registerMask(const char* name, const char* const* jointNames, std::int32_t jointCount,
                                         const char* const* floatNames, std::int32_t floatCount) {
  MaskDefinition definition;
  definition.name = name != nullptr ? name : "";
  // A null array or a count of zero or less gives no names, and null entries are dropped: {"a",
  // null, "b"} with a count of 3 keeps two.
  for (std::int32_t i = 0; jointNames != nullptr && i < jointCount; ++i)
    if (jointNames[i] != nullptr) definition.jointNames.emplace_back(jointNames[i]);
  for (std::int32_t i = 0; floatNames != nullptr && i < floatCount; ++i)
    if (floatNames[i] != nullptr) definition.floatNames.emplace_back(floatNames[i]);
  masks_.registerMask(std::move(definition));
  return kyxAvatar2Result_Success;
}

LayerRegistry& Animation::getLayerRegistry() {
  if (!layerRegistry_) layerRegistry_ = std::make_unique<LayerRegistry>();
  return *layerRegistry_;
}

const std::shared_ptr<const HandClipTable>& Animation::defaultHandClipTable() {
  if (!defaultHandClips_) defaultHandClips_ = makeDefaultHandClipTable();
  return defaultHandClips_;
}

void Animation::removeUpdateComponent(UpdateComponent* component) {
  // Erasing keeps the other components in the order the frame walks. Both containers hold raw
  // pointers, so a component must be removed before it is destroyed.
  std::erase(updateComponents_, component);
  pendingUpdateComponents_.erase(component);
}

}  // namespace animation
