#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/facet.h"
#include "loading/load_callbacks.h"
#include "core/events/event_declaration.h"
#include "loading/specification/manifest_assets.h"

namespace asset::specification {

using AssetNamesCallback = std::function<void(const std::vector<std::string>&)>;

// Maps asset names to the places they load from, as the manifest files say, and loads
// named assets, falling back from an asset's newest location to its archive location.
// Main thread only.
class IManifest {
 public:
  virtual ~IManifest() = default;
  // Operations waiting for the manifests, plus manifests asked for and not yet applied.
  virtual std::int32_t pendingCount() const = 0;
  // Whether every manifest asked for is in; the one operation load tasks call from
  // their workers.
  virtual bool isReady() const = 0;
  // Adds a manifest; false only when the loader refused to start it.
  virtual bool loadManifest(std::string_view uri) = 0;
  virtual const AssetEntries& assetEntries(std::string_view name) const = 0;
  // Loads a named asset once the manifests are in; the callback always runs once, with an
  // empty collection when the asset is unknown or loads from neither location.
  virtual bool loadByName(std::string_view name, loading::LoadCallback callback, const loading::LoadInfo& info,
                          bool quiet) = 0;
  // Loads a named asset for the load info's entity.
  virtual bool loadByNameForEntity(std::string_view name, const loading::LoadInfo& info) = 0;
  // Calls back with every asset name once the manifests are in.
  virtual void withAssetNames(AssetNamesCallback callback) = 0;
  virtual std::string assetValue(std::string_view name, std::string_view key) const = 0;
  // The newest location, or the archive location when there is none.
  virtual std::string assetUri(std::string_view name) const = 0;
  virtual std::string assetZipUri(std::string_view name) const = 0;
};

class Manifest final : public IManifest, public avatar::Facet<IManifest> {
 public:
  // Loads the built-in manifest, then the one of the default asset archive.
  Manifest();

  std::int32_t pendingCount() const override;
  bool isReady() const override { return ready_; }
  bool loadManifest(std::string_view uri) override;
  const AssetEntries& assetEntries(std::string_view name) const override { return assets_.entries(name); }
  bool loadByName(std::string_view name, loading::LoadCallback callback, const loading::LoadInfo& info,
                  bool quiet) override;
  bool loadByNameForEntity(std::string_view name, const loading::LoadInfo& info) override;
  void withAssetNames(AssetNamesCallback callback) override;
  std::string assetValue(std::string_view name, std::string_view key) const override;
  std::string assetUri(std::string_view name) const override;
  std::string assetZipUri(std::string_view name) const override;

 private:
  struct RawLoad;

  bool startManifestLoad(const std::string& uri);
  void onManifestLoaded(std::string_view name, std::string_view uri, const loading::Bytes& bytes);
  bool startNamedLoad(const std::string& name, loading::LoadCallback callback, const loading::LoadInfo& info,
                      bool quiet);
  void onNamedLoadFinished(const std::string& name, const loading::LoadCallback& callback, bool quiet,
                           std::string_view uri, std::shared_ptr<::asset::ItemCollection> collection,
                           const loading::LoadInfo& info);

  std::atomic<bool> ready_{false};
  std::deque<std::string> manifestQueue_;
  ManifestAssets assets_;
  std::int32_t pendingManifests_ = 0;
  std::vector<std::function<void()>> deferredOperations_;
  ::events::EventDeclaration onAddedManifest_;
  // The raw load in flight, so that a completion arriving while it starts is told apart.
  std::shared_ptr<RawLoad> inFlight_;
  // Completions hold it weakly: one arriving after the facet is gone does nothing.
  std::shared_ptr<Manifest*> self_;
};

}  // namespace asset::specification
