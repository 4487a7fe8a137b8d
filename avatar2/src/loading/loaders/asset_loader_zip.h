#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loading/loaders/asset_loader_base.h"
#include "loading/loaders/zip_archive_stream.h"

namespace loading::loaders {

// Serves "zip://" URIs, and bare entry names, from one zip archive indexed once when the
// loader is made. Entries may be stored, deflated or Zstandard-compressed (method 93).
// Look-ups read the fixed index without a lock; everything that moves the archive reader
// runs under the loader's own mutex, so loads of one archive are served one at a time.
class AssetLoaderZip final : public AssetLoaderBase {
 public:
  struct Entry {
    std::uint64_t centralOffset = 0;  // of the entry's record in the central directory
    std::uint64_t uncompressedSize = 0;
    std::uint64_t compressedSize = 0;
    bool zstd = false;
  };

  // Use openZipSource or openZipFromMemory.
  AssetLoaderZip(std::string path, std::unique_ptr<ZipArchiveStream> stream, std::vector<std::uint8_t> ownedBytes);
  ~AssetLoaderZip() override;
  AssetLoaderZip(const AssetLoaderZip&) = delete;
  AssetLoaderZip& operator=(const AssetLoaderZip&) = delete;

  using AssetLoaderBase::canLoad;
  bool isLocal() const override { return true; }
  std::string scheme() const override { return "zip://"; }
  int canLoad(std::string_view uri) override;
  LoadResult load(std::string_view uri, const LoadOptions& options) override;
  // Every indexed name, ordered byte-wise.
  virtual std::vector<std::string> entryNames() const;

  bool isSourceFor(std::string_view path) const { return path == path_; }
  const std::string& path() const { return path_; }

  // Opens and indexes the archive, taking the names that begin with prefix (cut off);
  // false after logging why not.
  bool open(std::string_view prefix);

 private:
  bool index(std::string_view prefix);
  std::vector<std::uint8_t> read(const Entry& entry);
  void close();

  std::string path_;
  std::map<std::string, Entry, std::less<>> entries_;
  std::mutex mutex_;
  std::vector<std::uint8_t> ownedBytes_;
  std::unique_ptr<ZipArchiveStream> stream_;
  void* archive_ = nullptr;
};

// The archive at path: through the installed client loader first (when it can load
// "client://" + path), else from the file system. Empty when it cannot be opened;
// failures are logged only when logFailures is set.
std::shared_ptr<AssetLoaderZip> openZipSource(const std::string& path, std::string_view prefix, bool logFailures,
                                              AssetLoaderBase* clientLoader);
// An archive lying in the caller's buffer, which must outlive the loader.
std::shared_ptr<AssetLoaderZip> openZipFromMemory(const std::string& name, std::string_view prefix,
                                                  const std::uint8_t* data, std::uint64_t size, bool logFailures);

}  // namespace loading::loaders
