/*
 * Registers parse results in two maps under one lock, answers lookups from them, and unregisters
 * collections during update. A load enters through onAssetLoaded, which writes both maps, then
 * calls the listeners and finally announces to the host. Lookups by asset id read one map
 * directly, while lookups by URI and settings first turn the key into a resource id through the
 * loader. The sweep compares each collection's reference count with the number of maps holding it,
 * so a shared_ptr kept elsewhere keeps the collection registered.
 */
#include "loading/asset_manager.h"

#include <vector>

#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "animation/service/animation.h"
#include "loading/asset_loader.h"
#include "loading/load_requests.h"
#include "loading/load_settings.h"
#include "loading/send_event.h"
#include "loading/specification/specification.h"
#include "loading/specification/manifest.h"

namespace loading {

namespace {

constexpr dyno::SystemTypeId kResourceInfoPayload{dyno::TypeID::None, dyno::SystemId::SdkCpp};
constexpr std::int32_t kNoSuchCollection = 0;
constexpr std::int32_t kLoadFailed = 0;
constexpr std::int32_t kLoaded = 1;
constexpr std::int32_t kUnloaded = 2;

AssetResourceInfo resourceInfo(std::int32_t status, const std::shared_ptr<asset::ItemCollection>& collection) {
  // An empty collection turns any requested status into a failure: resourceInfo(kUnloaded,
  // nullptr) gives {0, 0}, which announce then sends through assetLoaded_.
  if (!collection) return {kLoadFailed, 0};
  return {status, static_cast<std::int32_t>(collection->assetId())};
}

}  // namespace

AssetManager::AssetManager(const kyxAvatar2InitializeInfo& init, avatar::http::IManager& http,
                           avatar::tasks::ITaskSystem& tasks, avatar::id::IAvatarIdProviding& ids,
                           avatar::request::IRequestController& requests, const avatar::context::ContextInfo& client)
    : assetLoaded_("OnAssetLoaded", kResourceInfoPayload), assetUnloaded_("OnAssetUnloaded", kResourceInfoPayload) {
  asset::specification::initialize(http, tasks, requests, client);
  (void)loading::start(init, http, tasks, ids, *this);
  loading::load_request::initialize();
}

AssetManager::~AssetManager() {
  // The sweep comes first because it calls forgetOneLoadResourceId, which belongs to the loader
  // that stop() shuts down below.
  sweep();
  loading::load_request::shutdown();
  loading::stop();
  asset::specification::shutdown();
}

ManagerResult AssetManager::releaseResource(std::int32_t assetId) {
  const std::shared_ptr<asset::ItemCollection> collection = getCollection(assetId);
  if (!collection) return std::unexpected(kNoSuchCollection);
  collection->releaseSourceData();
  return {};
}

ManagerResult AssetManager::resourceReadyToRender(std::int32_t assetId) {
  const std::shared_ptr<asset::ItemCollection> collection = getCollection(assetId);
  if (!collection) return std::unexpected(kNoSuchCollection);
  collection->setReadyToRender();
  return {};
}

void AssetManager::onAssetLoaded(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection,
                                 const kyxAvatar2EntityLoadSettings& settings) {
  if (!collection) {
    announce({kLoadFailed, 0});
    return;
  }
  const std::int32_t resourceId = loading::resourceIdFor(uri, settings);
  const auto assetId = static_cast<std::int32_t>(collection->assetId());
  {
    // The lock covers only the two writes. Listeners run after its release, so they can call the
    // lookups here, which take the same non-recursive mutex.
    std::unique_lock guard(lock_);
    byAssetId_.insert_or_assign(assetId, Entry{collection, settings, resourceId});
    // A reload of the same key replaces this entry but not the older one in byAssetId_. If
    // resource id 7 first brings collection 20 and later 21, byResourceId_[7] holds 21, while 20
    // stays reachable by asset id until swept.
    byResourceId_.insert_or_assign(resourceId, Entry{collection, settings, resourceId});
  }
  // Iterates over a copy, so a listener may add or remove listeners during its callback without
  // invalidating the loop.
  const Listeners listeners = listeners_;
  for (const auto& listener : listeners) listener->onCollectionAdded(*collection);
  // Collections without mesh primitives are registered and shown to listeners but not announced;
  // sweep applies the same test before announcing an unload.
  if (collection->hasMeshPrimitives()) announce({kLoaded, assetId});
}

std::shared_ptr<asset::ItemCollection> AssetManager::getCollection(std::int32_t assetId) const {
  std::shared_lock guard(lock_);
  const auto entry = byAssetId_.find(assetId);
  return entry != byAssetId_.end() ? entry->second.collection : nullptr;
}

std::shared_ptr<asset::ItemCollection> AssetManager::fetchCollection(std::string_view key) const {
  std::shared_ptr<asset::ItemCollection> collection;
  if (const ManagerResult found = findCollection(key, loading::defaultLoadSettings(), collection); !found) {
    KYX_LOG(logger::Level::Warn, "Failed to fetch item with key (%.*s) - code (%d)", static_cast<int>(key.size()),
            key.data(), found.error());
    return nullptr;
  }
  return collection;
}

ManagerResult AssetManager::findCollection(std::string_view uri, const kyxAvatar2EntityLoadSettings& settings,
                                           std::shared_ptr<asset::ItemCollection>& collection) const {
  // The resource table has a lock of its own; it is not looked at under ours.
  const std::int32_t resourceId = loading::resourceIdFor(uri, settings);
  std::shared_lock guard(lock_);
  const auto entry = byResourceId_.find(resourceId);
  if (entry == byResourceId_.end()) {
    collection.reset();
    return std::unexpected(kNoSuchCollection);
  }
  collection = entry->second.collection;
  return {};
}

std::shared_ptr<asset::ItemCollection> AssetManager::findCollectionOfItem(std::uint32_t itemId) const {
  std::shared_lock guard(lock_);
  for (const auto& [id, entry] : byAssetId_) {
    if (entry.collection->getItemById(itemId)) return entry.collection;
  }
  return nullptr;
}

std::shared_ptr<asset::Item> AssetManager::findItem(std::uint32_t itemId) const {
  std::shared_lock guard(lock_);
  for (const auto& [id, entry] : byAssetId_) {
    if (std::shared_ptr<asset::Item> item = entry.collection->getItemById(itemId)) return item;
  }
  return nullptr;
}

void AssetManager::notifyLoaded(const std::shared_ptr<asset::ItemCollection>& collection) {
  announce(resourceInfo(kLoaded, collection));
}

void AssetManager::notifyUnloaded(const std::shared_ptr<asset::ItemCollection>& collection) {
  announce(resourceInfo(kUnloaded, collection));
}

void AssetManager::addListener(std::shared_ptr<asset::IItemCollectionListener> listener) {
  // Null is dropped here, which lets the notification loops dereference every element unchecked.
  // The set keeps a listener added twice only once.
  if (listener) listeners_.insert(std::move(listener));
}

void AssetManager::removeListener(const std::shared_ptr<asset::IItemCollectionListener>& listener) {
  listeners_.erase(listener);
}

std::int32_t AssetManager::getNumberOutstandingAssets(const asset::specification::IManifest& manifest) const {
  std::int64_t count = loading::getNumberOutstandingLoads();
  count += asset::specification::countOutstandingRequests();
  count += manifest.pendingCount();
  if (avatarSystem::hasContext()) {
    if (auto* animation = avatarSystem::getContext()->getOptionalFacet<animation::IAnimation>())
      count += animation->getPendingAnimPackageCount();
  }
  return static_cast<std::int32_t>(count);
}

std::int32_t AssetManager::getEntityPendingCount(std::int32_t entityId) const {
  // The specification module contributes at most one, however many requests it has for the entity:
  // 3 waiting loads plus outstanding requests give 4.
  return loading::getEntityPendingCount(entityId) + (asset::specification::hasOutstandingRequest(entityId) ? 1 : 0);
}

avatar::updateable::UpdateResult AssetManager::update(float) {
  KYX_NAMED_SCOPE("asset::update");
  sweep();
  return {};
}

void AssetManager::announce(const AssetResourceInfo& info) {
  avatarSystem::notifyResource({info.status, info.resourceId});
  // Only status 2 selects the unload event; a failed load, status 0, goes out as OnAssetLoaded, so
  // receivers must check the status.
  sendEvent(info.status == kUnloaded ? assetUnloaded_ : assetLoaded_, info);
}

long AssetManager::mapReferences(const Entry& entry) const {
  const auto byResource = byResourceId_.find(entry.resourceId);
  // Finding the resource id is not enough: after a reload its entry may hold a newer collection,
  // and counting that would make the older one's expected total 2 instead of 1, so it would never
  // be swept.
  const bool inResourceMap = byResource != byResourceId_.end() && byResource->second.collection == entry.collection;
  return inResourceMap ? 2 : 1;
}

// Walks the asset-id map, which holds every registered collection, also one whose
// resource id a later load of the same key took over.
void AssetManager::sweep() {
  std::vector<Entry> unused;
  for (const auto& [id, entry] : byAssetId_) {
    // The count is read before push_back copies the entry, since that copy adds a reference. The
    // copy then keeps the collection alive through the callbacks and erasures below.
    if (entry.collection.use_count() == mapReferences(entry)) unused.push_back(entry);
  }
  for (const Entry& entry : unused) {
    if (entry.collection->hasMeshPrimitives()) notifyUnloaded(entry.collection);
    const Listeners listeners = listeners_;
    for (const auto& listener : listeners) listener->onCollectionRemoved(*entry.collection);
    std::unique_lock guard(lock_);
    byAssetId_.erase(static_cast<std::int32_t>(entry.collection->assetId()));
    const auto byResource = byResourceId_.find(entry.resourceId);
    // When a newer load has taken over the resource id, its entry and key must survive, so only
    // the asset-id entry goes.
    if (byResource == byResourceId_.end() || byResource->second.collection != entry.collection) continue;
    byResourceId_.erase(byResource);
    // Released before calling the loader, whose resource table has its own lock, so the two are
    // not held together.
    guard.unlock();
    loading::forgetOneLoadResourceId(entry.resourceId);
  }
}

}  // namespace loading
