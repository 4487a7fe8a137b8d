#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/facet.h"
#include "core/updateable.h"
#include "kyxAvatar2/kyxAvatar2_EntityLoading.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "assets/item_collection.h"
#include "assets/item_collection_listener.h"
#include "core/events/event_declaration.h"

namespace avatar::context {
struct ContextInfo;
}
namespace avatar::http {
class IManager;
}
namespace avatar::id {
class IAvatarIdProviding;
}
namespace asset::specification {
class IManifest;
}
namespace avatar::request {
class IRequestController;
}
namespace avatar::tasks {
class ITaskSystem;
}

namespace loading {

// The payload of "OnAssetLoaded" and "OnAssetUnloaded" and the host's resource notice.
struct AssetResourceInfo {
  std::int32_t status = 0;  // 0 a load failed, 1 loaded, 2 unloaded
  std::int32_t resourceId = 0;
};

// Error code 0: no such collection.
using ManagerResult = std::expected<void, std::int32_t>;

class IAssetManager {
 public:
  virtual ~IAssetManager() = default;
  // Drops the source data of the collection's items.
  virtual ManagerResult releaseResource(std::int32_t assetId) = 0;
  virtual ManagerResult resourceReadyToRender(std::int32_t assetId) = 0;
  // Registers a parse result; an empty collection reports a failed load.
  virtual void onAssetLoaded(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection,
                             const kyxAvatar2EntityLoadSettings& settings) = 0;
  virtual std::shared_ptr<asset::ItemCollection> getCollection(std::int32_t assetId) const = 0;
  // The collection loaded under key with the default settings; empty after a warning.
  virtual std::shared_ptr<asset::ItemCollection> fetchCollection(std::string_view key) const = 0;
  // The collection loaded from uri with these settings; error 0 when none is.
  virtual ManagerResult findCollection(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings,
                                       std::shared_ptr<asset::ItemCollection>& collection) const = 0;
  virtual std::shared_ptr<asset::ItemCollection> findCollectionOfItem(std::uint32_t itemId) const = 0;
  virtual std::shared_ptr<asset::Item> findItem(std::uint32_t itemId) const = 0;
  virtual void notifyLoaded(const std::shared_ptr<asset::ItemCollection>& collection) = 0;
  virtual void notifyUnloaded(const std::shared_ptr<asset::ItemCollection>& collection) = 0;
  virtual void addListener(std::shared_ptr<asset::IItemCollectionListener> listener) = 0;
  virtual void removeListener(const std::shared_ptr<asset::IItemCollectionListener>& listener) = 0;
  // Loads, specification requests, manifest loads and default animation packages still running.
  virtual std::int32_t getNumberOutstandingAssets(const asset::specification::IManifest& manifest) const = 0;
  virtual std::int32_t getEntityPendingCount(std::int32_t entityId) const = 0;
};

// Owns the loaded item collections under their asset ids and the resource ids of the
// loads that made them, tells the host and the item listeners about them, and drops
// each once nothing else holds it. It runs the specification module, the asset loader
// and the load-request table while it exists.
class AssetManager final : public IAssetManager,
                           public avatar::Facet<IAssetManager>,
                           public avatar::updateable::IUpdateable {
 public:
  AssetManager(const kyxAvatar2InitializeInfo& init, avatar::http::IManager& http,
               avatar::tasks::ITaskSystem& tasks, avatar::id::IAvatarIdProviding& ids,
               avatar::request::IRequestController& requests, const avatar::context::ContextInfo& client);
  ~AssetManager() override;

  ManagerResult releaseResource(std::int32_t assetId) override;
  ManagerResult resourceReadyToRender(std::int32_t assetId) override;
  void onAssetLoaded(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection,
                     const kyxAvatar2EntityLoadSettings& settings) override;
  std::shared_ptr<asset::ItemCollection> getCollection(std::int32_t assetId) const override;
  std::shared_ptr<asset::ItemCollection> fetchCollection(std::string_view key) const override;
  ManagerResult findCollection(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings,
                               std::shared_ptr<asset::ItemCollection>& collection) const override;
  std::shared_ptr<asset::ItemCollection> findCollectionOfItem(std::uint32_t itemId) const override;
  std::shared_ptr<asset::Item> findItem(std::uint32_t itemId) const override;
  void notifyLoaded(const std::shared_ptr<asset::ItemCollection>& collection) override;
  void notifyUnloaded(const std::shared_ptr<asset::ItemCollection>& collection) override;
  void addListener(std::shared_ptr<asset::IItemCollectionListener> listener) override;
  void removeListener(const std::shared_ptr<asset::IItemCollectionListener>& listener) override;
  std::int32_t getNumberOutstandingAssets(const asset::specification::IManifest& manifest) const override;
  std::int32_t getEntityPendingCount(std::int32_t entityId) const override;

  // The sweep: drops the collections only the two maps hold.
  avatar::updateable::UpdateResult update(float frameTime) override;

 private:
  struct Entry {
    std::shared_ptr<asset::ItemCollection> collection;
    kyxAvatar2EntityLoadSettings settings;
    std::int32_t resourceId;
  };
  using Listeners = std::set<std::shared_ptr<asset::IItemCollectionListener>>;

  void announce(const AssetResourceInfo& info);
  // How many of the two maps hold the entry's collection.
  long mapReferences(const Entry& entry) const;
  void sweep();

  std::unordered_map<std::int32_t, Entry> byResourceId_;
  std::unordered_map<std::int32_t, Entry> byAssetId_;
  Listeners listeners_;
  mutable std::shared_mutex lock_;
  ::events::EventDeclaration assetLoaded_;
  ::events::EventDeclaration assetUnloaded_;
};

}  // namespace loading
