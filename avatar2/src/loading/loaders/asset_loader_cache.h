#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "loading/load_callbacks.h"
#include "loading/load_info.h"
#include "loading/loaders/asset_loader_base.h"

namespace avatar::tasks {
class ITaskSystem;
}

namespace loading::loaders {

using ExtensionSet = std::set<std::string, std::less<>>;

// A loader that also keeps what the network loaders fetched.
class AssetLoaderCacheBase : public AssetLoaderBase {
 public:
  virtual void setExtensions(const ExtensionSet& extensions) = 0;
  // Stores the bytes on a worker; returns at once.
  virtual void save(const LoadInfo& info, std::string_view uri, std::string_view extension, Bytes bytes) = 0;
  virtual void remove(std::string_view uri) = 0;
};

// The disk cache: a folder of files named after the URI's hash and the asset's
// extension, or after the load's cache key. It matches every URI and serves those it
// holds. Files are written under a temporary name and renamed, so a reader never sees
// a file cut short.
class AssetLoaderCache final : public AssetLoaderCacheBase {
 public:
  // The folder is expected to exist; an empty one disables every operation.
  AssetLoaderCache(std::string folder, avatar::tasks::ITaskSystem& tasks);

  bool isLocal() const override { return true; }
  std::string scheme() const override { return {}; }
  // 1 when the hint (the load's cache key) names a listed file, else as canLoad(uri).
  int canLoad(std::string_view uri, std::string_view hint) override;
  int canLoad(std::string_view uri) override;
  LoadResult load(std::string_view uri, const LoadOptions& options) override;
  void setExtensions(const ExtensionSet& extensions) override;
  void save(const LoadInfo& info, std::string_view uri, std::string_view extension, Bytes bytes) override;
  void remove(std::string_view uri) override;

  // The file name the URI has in the folder, when it has one.
  std::optional<std::string> resolve(std::string_view uri);
  // Writes the bytes under name; on success the URI is known to have that file.
  void store(const std::string& uri, const std::string& name, const std::vector<std::uint8_t>& bytes);
  const std::string& folder() const { return folder_; }

 private:
  void remember(const std::string& uri, const std::string& name);

  std::string folder_;
  avatar::tasks::ITaskSystem& tasks_;
  std::shared_mutex mutex_;
  ExtensionSet extensions_;
  std::unordered_map<std::string, std::string> fileOfUri_;
  std::unordered_set<std::string> fileNames_;
};

// Removes the temporary files of writers that ended mid-write (a live writer keeps its
// file locked), trims the folder to the water marks, lists its files and makes the
// cache; empty when an unexpected error stopped that.
std::shared_ptr<AssetLoaderCache> makeCacheLoader(const std::string& folder, std::int64_t low, std::int64_t high,
                                                  avatar::tasks::ITaskSystem& tasks);

}  // namespace loading::loaders
