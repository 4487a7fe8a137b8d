/*
 * Keeps the loaded behaviour items and passes each arrival and removal on to the registered
 * behaviour components. Events come from the asset manager through the listener, which forwards
 * them to itemAdded and itemRemoved. Construction registers the node types and then attaches the
 * listener; destruction detaches it before shutting the library down.
 */
#include "behavior/system/behavior_system.h"

#include "behavior/behavior.h"
#include "behavior/behavior_library.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "core/memory/allocator.h"
#include "loading/asset_manager.h"
#include "assets/animation_items.h"
#include "behavior/nodes/avatar/app_pose_node.h"
#include "behavior/nodes/avatar/mixer_behavior_nodes.h"
#include "behavior/system/behavior_component.h"
#include "behavior/nodes/avatar/body_solver_node.h"
#include "behavior/nodes/avatar/tracker_node.h"

namespace avatar::behavior::system {

void BehaviorListener::onItemAdded(const std::shared_ptr<asset::Item>& item) {
  // The cast is unchecked, so this relies on being given behaviour items only.
  if (item != nullptr) system_.itemAdded(std::static_pointer_cast<asset::BehaviorItem>(item));
}

void BehaviorListener::onItemRemoved(const std::shared_ptr<asset::Item>& item) {
  if (item != nullptr) system_.itemRemoved(std::static_pointer_cast<asset::BehaviorItem>(item));
}

void registerBehaviorNodeTypes() {
  avatar::behavior::initializeBehaviorLibrary();
  avatar::behavior::registerExperimentalNodeTypes();
  animation::registerAppPoseNodeType();
  animation::registerMixerBehaviorNodeTypes();
  animation::registerBodySolverNodeType();
  animation::registerTrackerNodeType();
}

BehaviorSystem::BehaviorSystem(bool defaultEnabled, loading::IAssetManager& assets)
    : defaultEnabled_(defaultEnabled), assets_(assets) {
  {
    // The registries, and the declaration behind the event's id, stay until the process ends.
    mem::UntrackedScope untracked;
    registerBehaviorNodeTypes();
    refreshAnimAssetsEventId();
  }
  listener_ = std::make_shared<BehaviorListener>(*this);
  assets_.addListener(listener_);
}

BehaviorSystem::~BehaviorSystem() {
  // The listener holds a plain reference to this system, so it is detached before the members it
  // reaches are destroyed.
  assets_.removeListener(listener_);
  avatar::behavior::shutdownBehaviorLibrary();
}

SystemResult BehaviorSystem::unloadAssets(const std::shared_ptr<asset::ItemCollection>& collection) {
  // Collections are held in a set: one held twice is released by the first call, and a second call
  // gets error 0.
  if (collections_.erase(collection) == 0) return std::unexpected(0);
  return {};
}

::events::EventId BehaviorSystem::refreshAnimAssetsEventId() {
  return avatar::behavior::Behavior::refreshAnimAssetsEventId();
}

void BehaviorSystem::itemAdded(const std::shared_ptr<asset::BehaviorItem>& item) {
  itemsByAssetId_.try_emplace(item->assetId(), item);
  // Components must not join or leave the set during this loop, since that can invalidate its
  // iterators.
  for (BehaviorComponent* component : components_) component->addBehavior(item);
}

void BehaviorSystem::itemRemoved(const std::shared_ptr<asset::BehaviorItem>& item) {
  // Components are told first, so the item is still in loadedItems while they drop it.
  for (BehaviorComponent* component : components_) component->removeBehavior(item);
  itemsByAssetId_.erase(item->assetId());
}

}  // namespace avatar::behavior::system
