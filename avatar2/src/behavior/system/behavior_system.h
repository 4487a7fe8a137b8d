#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "core/facet.h"
#include "assets/animation_items.h"
#include "assets/item_collection_listener.h"
#include "core/events/event.h"

namespace loading {
class IAssetManager;
}

namespace avatar::behavior::system {

class BehaviorComponent;
class BehaviorSystem;

// The behaviour library and every node type the runtime's graphs may name, as the
// behaviour system registers them when it starts.
void registerBehaviorNodeTypes();

// Error code 0: no such collection.
using SystemResult = std::expected<void, std::int32_t>;

class IBehaviorSystem {
 public:
  virtual ~IBehaviorSystem() = default;
  // Lets go of a collection held for an entity; error 0 when it was not held.
  virtual SystemResult unloadAssets(const std::shared_ptr<asset::ItemCollection>& collection) = 0;
  virtual bool isEnabledByDefault() const = 0;
  virtual ::events::EventId refreshAnimAssetsEventId() = 0;
};

// Hands every behaviour item the asset manager announces to every behaviour component.
class BehaviorListener final : public asset::TypedItemListener<asset::BehaviorItem> {
 public:
  explicit BehaviorListener(BehaviorSystem& system) : system_(system) {}
  void onItemAdded(const std::shared_ptr<asset::Item>& item) override;
  void onItemRemoved(const std::shared_ptr<asset::Item>& item) override;

 private:
  BehaviorSystem& system_;
};

// The process-wide half of the behaviour system: starts the behaviour library, keeps
// the loaded behaviour items, knows every entity's behaviour component and keeps the
// collections that brought behaviours to an entity until its assets are unloaded.
class BehaviorSystem final : public IBehaviorSystem, public avatar::Facet<IBehaviorSystem> {
 public:
  using ItemsByAssetId = std::unordered_map<std::uint32_t, std::shared_ptr<asset::BehaviorItem>>;

  BehaviorSystem(bool defaultEnabled, loading::IAssetManager& assets);
  ~BehaviorSystem() override;

  SystemResult unloadAssets(const std::shared_ptr<asset::ItemCollection>& collection) override;
  bool isEnabledByDefault() const override { return defaultEnabled_; }
  ::events::EventId refreshAnimAssetsEventId() override;

  void addComponent(BehaviorComponent* component) { components_.insert(component); }
  void removeComponent(BehaviorComponent* component) { components_.erase(component); }
  void holdCollection(const std::shared_ptr<asset::ItemCollection>& collection) { collections_.insert(collection); }
  const ItemsByAssetId& loadedItems() const { return itemsByAssetId_; }

 private:
  friend class BehaviorListener;
  void itemAdded(const std::shared_ptr<asset::BehaviorItem>& item);
  void itemRemoved(const std::shared_ptr<asset::BehaviorItem>& item);

  std::shared_ptr<BehaviorListener> listener_;
  ItemsByAssetId itemsByAssetId_;
  std::unordered_set<BehaviorComponent*> components_;
  std::unordered_set<std::shared_ptr<asset::ItemCollection>> collections_;
  bool defaultEnabled_;
  loading::IAssetManager& assets_;
};

}  // namespace avatar::behavior::system
