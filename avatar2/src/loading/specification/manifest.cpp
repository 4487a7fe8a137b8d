/*
 * Loads manifest documents one at a time into an asset table, then starts named asset loads from
 * the locations found there. loadManifest starts or queues a document, and each completion in
 * onManifestLoaded applies it and starts the next in the queue. When the queue is empty, ready_
 * goes up and the operations put off by loadByName and withAssetNames run in the order they were
 * asked for. A named load tries latest_uri first and falls back to zip_uri when that yields no
 * collection.
 */
#include "loading/specification/manifest.h"

#include "logger/logger.h"
#include "loading/asset_loader.h"
#include "loading/loader_events.h"
#include "loading/loaders/uri_redaction.h"
#include "entities/entity.h"
#include "entities/entity_module.h"

namespace asset::specification {

namespace {

constexpr std::string_view kBuiltinManifest = "builtin://Manifest_Builtins.json";
constexpr std::string_view kArchiveManifest = "zip://Manifest_Avatar2.json";
constexpr std::string_view kLatestUri = "latest_uri";
constexpr std::string_view kZipUri = "zip_uri";

void warnUnknownAsset(const std::string& name) {
  KYX_LOG(logger::Level::Warn, "Could not find asset %s in any manifest", name.c_str());
}

}  // namespace

// One raw manifest load. A loader that refuses a load may call back before loadRaw has
// answered; such a completion is kept until the answer is known.
struct Manifest::RawLoad {
  bool starting = true;
  bool completedWhileStarting = false;
  std::string name;
  std::string uri;
  loading::Bytes bytes;
};

Manifest::Manifest()
    : onAddedManifest_("OnAddedManifest", loading::kLoaderEventPayload), self_(std::make_shared<Manifest*>(this)) {
  // If the loader refuses this one, loadManifest has already set ready_, so named loads go ahead
  // against an empty table and the archive is not asked for.
  if (!loadManifest(kBuiltinManifest)) {
    KYX_LOG(logger::Level::Error, "Failed to load builtin assets manifest");
    return;
  }
  loadManifest(kArchiveManifest);
}

std::int32_t Manifest::pendingCount() const {
  // pendingManifests_ counts the loading manifest and the queued ones: one loading, one queued and
  // three deferred operations give 3 + 2 = 5.
  return static_cast<std::int32_t>(deferredOperations_.size()) + pendingManifests_;
}

bool Manifest::loadManifest(std::string_view uri) {
  ready_ = false;
  if (pendingManifests_ != 0) {
    // Documents load one after another so that they apply in the order asked for, a later one
    // overwriting keys of an earlier one. True here means queued; a later refusal shows only in
    // the log.
    manifestQueue_.emplace_back(uri);
    ++pendingManifests_;
    return true;
  }
  ++pendingManifests_;
  if (startManifestLoad(std::string(uri))) return true;
  --pendingManifests_;
  if (pendingManifests_ == 0) ready_ = true;
  return false;
}

bool Manifest::startManifestLoad(const std::string& uri) {
  auto load = std::make_shared<RawLoad>();
  // Set before loadRaw, because a completion that comes back inside the call is compared with
  // inFlight_.
  inFlight_ = load;
  std::weak_ptr<Manifest*> self = self_;
  bool started = loading::loadRaw(
      uri, uri,
      [self, load](std::string_view name, std::string_view loadedUri, loading::Bytes bytes, bool, bool,
                   const loading::LoadInfo&, std::int64_t) {
        auto manifest = self.lock();
        // Drops late completions of a refused load and repeats of an applied one, which would
        // lower pendingManifests_ twice.
        if (!manifest || (*manifest)->inFlight_ != load) return;
        if (load->starting) {
          *load = {true, true, std::string(name), std::string(loadedUri), std::move(bytes)};
          return;
        }
        (*manifest)->onManifestLoaded(name, loadedUri, bytes);
      },
      loading::kManifestLoadPriority, this);
  load->starting = false;
  if (!started) {
    KYX_LOG(logger::Level::Warn, "Failed to load manifest file %s", avatar::redactUri(uri).c_str());
    inFlight_.reset();
    return false;
  }
  // The local pointer keeps the load alive while onManifestLoaded resets inFlight_ and reads these
  // fields.
  if (load->completedWhileStarting) onManifestLoaded(load->name, load->uri, load->bytes);
  return true;
}

void Manifest::onManifestLoaded(std::string_view name, std::string_view uri, const loading::Bytes& bytes) {
  inFlight_.reset();
  --pendingManifests_;
  if (bytes && !bytes->empty())
    assets_.apply(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), uri);
  onAddedManifest_.sendWithPayload(loading::AssetInfo{std::string(name), std::string(uri)});

  // A queued manifest the loader refuses counts as finished, so the queue keeps moving.
  while (!manifestQueue_.empty()) {
    std::string next = std::move(manifestQueue_.front());
    manifestQueue_.pop_front();
    // Returning leaves the rest of the queue, and raising ready_, to the new load's completion,
    // which may already have run inside this call.
    if (startManifestLoad(next)) return;
    --pendingManifests_;
  }
  // ready_ goes up before the operations run, so a loadByName made from one of them starts at once
  // instead of being deferred again. Moving the list out keeps the loop valid if an operation adds
  // to it.
  ready_ = true;
  std::vector<std::function<void()>> operations = std::move(deferredOperations_);
  deferredOperations_.clear();
  for (auto& operation : operations) operation();
}

bool Manifest::loadByName(std::string_view name, loading::LoadCallback callback, const loading::LoadInfo& info,
                          bool quiet) {
  if (!ready_) {
    // True says only that the load was accepted; whether the name is known is found out when the
    // operation runs, and the callback reports it.
    deferredOperations_.push_back([this, name = std::string(name), callback = std::move(callback), info, quiet]() {
      startNamedLoad(name, callback, info, quiet);
    });
    return true;
  }
  return startNamedLoad(std::string(name), std::move(callback), info, quiet);
}

bool Manifest::startNamedLoad(const std::string& name, loading::LoadCallback callback, const loading::LoadInfo& info,
                              bool quiet) {
  const std::string uri = assetUri(name);
  if (uri.empty()) {
    if (!quiet) warnUnknownAsset(name);
    // The caller hears of the failure too: it may be counting the load as pending.
    if (callback) callback(name, nullptr, info);
    return false;
  }
  // Should the manifest be gone by completion, the caller gets the first attempt's result without
  // a fallback.
  std::weak_ptr<Manifest*> self = self_;
  auto fallback = [self, name, callback = std::move(callback), quiet](
                      std::string_view loadedUri, std::shared_ptr<::asset::ItemCollection> collection,
                      const loading::LoadInfo& loadInfo) {
    if (auto manifest = self.lock()) {
      (*manifest)->onNamedLoadFinished(name, callback, quiet, loadedUri, std::move(collection), loadInfo);
    } else if (callback) {
      callback(loadedUri, std::move(collection), loadInfo);
    }
  };
  return loading::loadAsset(name, uri, std::move(fallback), info, loading::kManifestLoadPriority, this).has_value();
}

void Manifest::onNamedLoadFinished(const std::string& name, const loading::LoadCallback& callback, bool quiet,
                                   std::string_view uri, std::shared_ptr<::asset::ItemCollection> collection,
                                   const loading::LoadInfo& info) {
  if (collection) {
    if (callback) callback(uri, std::move(collection), info);
    return;
  }
  const std::string zipUri = assetZipUri(name);
  // The location tells which attempt failed. An asset with only a zip_uri was loaded from there at
  // first, so it isn't tried twice; the retry below passes the caller's own callback and so
  // doesn't come back here.
  if (uri != zipUri) {
    if (!zipUri.empty()) {
      loading::loadAsset(name, zipUri, callback, info, loading::kManifestLoadPriority, this);
      return;
    }
    warnUnknownAsset(name);
  } else if (!quiet) {
    KYX_LOG(logger::Level::Warn, "Failed to load asset %s in the manifest", name.c_str());
  }
  if (callback) callback(uri, nullptr, info);
}

bool Manifest::loadByNameForEntity(std::string_view name, const loading::LoadInfo& info) {
  return loadByName(
      name,
      [](std::string_view, std::shared_ptr<::asset::ItemCollection> collection, const loading::LoadInfo& loaded) {
        // The entity is looked up by id at completion, since it may be gone by then.
        avatar::Entity* entity = entities::entityMap().find(loaded.entityId);
        if (entity != nullptr && collection) entity->addLoadedCollection(std::move(collection), 0);
      },
      info, false);
}

void Manifest::withAssetNames(AssetNamesCallback callback) {
  if (!callback) return;
  if (ready_) {
    callback(assets_.names());
    return;
  }
  deferredOperations_.push_back([this, callback = std::move(callback)]() { callback(assets_.names()); });
}

std::string Manifest::assetValue(std::string_view name, std::string_view key) const { return assets_.value(name, key); }

std::string Manifest::assetUri(std::string_view name) const {
  std::string latest = assetValue(name, kLatestUri);
  return latest.empty() ? assetZipUri(name) : latest;
}

std::string Manifest::assetZipUri(std::string_view name) const { return assetValue(name, kZipUri); }

}  // namespace asset::specification
