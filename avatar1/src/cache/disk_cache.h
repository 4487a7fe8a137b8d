#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/byte_buffer.h"

namespace kyxavatar {

// Downloaded asset files kept in a private folder as "<file id><suffix>", so that later
// runs need not fetch them again. An empty folder turns the cache off. Used on the
// worker thread only.
class DiskCache {
 public:
  struct CachedFile {
    ByteBuffer bytes;
    std::string suffix;
  };

  // Indexes what the folder holds, once the temporary files of writers that ended
  // mid-write are gone; names sorted by bytes, so that of several files with one file
  // id the last one wins.
  void buildIndex(std::string folder);
  bool enabled() const { return !folder_.empty(); }

  std::optional<CachedFile> read(std::uint64_t assetId, std::int32_t levelOfDetail) const;
  void write(std::uint64_t fileId, const std::string& suffix, std::span<const std::uint8_t> content);
  // Removes the file of the asset at that level of detail and its index entry.
  void remove(std::uint64_t assetId, std::int32_t levelOfDetail);

  bool contains(std::uint64_t fileId) const { return index_.contains(fileId); }
  const std::unordered_map<std::uint64_t, std::string>& index() const { return index_; }
  std::string filePath(std::uint64_t fileId, const std::string& suffix) const;

 private:
  std::string folder_;
  std::unordered_map<std::uint64_t, std::string> index_;
};

DiskCache& AssetCache();
// Indexes the cache folder of GetCacheFolder.
void BuildCacheIndex();

}  // namespace kyxavatar
