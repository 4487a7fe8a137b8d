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
#include "loading/loaders/cache_names.h"

namespace avatar::tasks {
class ITaskSystem;
}

namespace platform {
class LockedTemporaryFile;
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
// a file cut short. A save that takes the folder past its high mark trims it to its
// low mark on the saving thread. Removing a URI also withdraws its saves still
// pending, so that bytes found unusable while being saved leave no file.
class AssetLoaderCache final : public AssetLoaderCacheBase {
 public:
  // The folder is expected to exist; an empty one disables every operation. total is
  // the bytes its files hold (as the start's trim counted them).
  AssetLoaderCache(std::string folder, CacheWaterMarks marks, std::int64_t total, avatar::tasks::ITaskSystem& tasks);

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
  // Writes the bytes under name; on success the URI is known to have that file. The
  // ticket is the save's (0 for none): a save withdrawn since leaves no file.
  void store(const std::string& uri, const std::string& name, const std::vector<std::uint8_t>& bytes,
             std::uint64_t ticket = 0);
  const std::string& folder() const { return folder_; }

 private:
  void remember(const std::string& uri, const std::string& name);
  // Under the exclusive lock: renames the written file to name unless the URI's saves
  // were withdrawn meanwhile, and counts it; true when the folder is past its high mark.
  bool commitLocked(const std::string& uri, const std::string& name, std::uint64_t size,
                    platform::LockedTemporaryFile& file);
  // Trims the folder to its low mark and forgets the files the trim removed.
  void trim();

  std::string folder_;
  CacheWaterMarks marks_;
  avatar::tasks::ITaskSystem& tasks_;
  std::shared_mutex mutex_;
  ExtensionSet extensions_;
  std::unordered_map<std::string, std::string> fileOfUri_;
  std::unordered_set<std::string> fileNames_;
  std::int64_t total_ = 0;
  // The saves of a URI submitted and not yet stored; those whose tickets are below
  // withdrawnBelow were withdrawn by a removal.
  struct PendingSaves {
    int count = 0;
    std::uint64_t withdrawnBelow = 0;
  };
  std::unordered_map<std::string, PendingSaves> pendingSaves_;
  std::uint64_t lastTicket_ = 0;
};

// Removes the temporary files of writers that ended mid-write (a live writer keeps its
// file locked), trims the folder to the water marks, lists its files and makes the
// cache; empty when an unexpected error stopped that.
std::shared_ptr<AssetLoaderCache> makeCacheLoader(const std::string& folder, std::int64_t low, std::int64_t high,
                                                  avatar::tasks::ITaskSystem& tasks);

}  // namespace loading::loaders
