#include "cache/disk_cache.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>

#include "archive/cache_folder.h"
#include "assets/asset_id_remap.h"
#include "platform/cache_files.h"
#include "platform/no_destructor.h"
#include "records/asset_file_tables.h"

namespace kyxavatar {
namespace {

constexpr std::string_view kTemporaryPrefix = ".partial-";

bool isTemporaryName(std::string_view name) {
  return name.size() == kTemporaryPrefix.size() + 6 && name.starts_with(kTemporaryPrefix);
}

std::uint64_t leadingNumber(std::string_view text) {
  std::uint64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value, 10);
  return value;
}

}  // namespace

void DiskCache::buildIndex(std::string folder) {
  folder_ = std::move(folder);
  index_.clear();
  if (folder_.empty()) return;
  platform::removeAbandonedTemporaryFiles(folder_, isTemporaryName);
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos || dot == 0) continue;
    index_[leadingNumber(std::string_view(name).substr(0, dot))] = name.substr(dot);
  }
}

std::string DiskCache::filePath(std::uint64_t fileId, const std::string& suffix) const {
  return folder_ + std::to_string(fileId) + suffix;
}

std::optional<DiskCache::CachedFile> DiskCache::read(std::uint64_t assetId, std::int32_t levelOfDetail) const {
  if (!enabled()) return std::nullopt;
  const std::optional<std::uint64_t> fileId = FindAssetFileId(levelOfDetail, assetId);
  if (!fileId) return std::nullopt;
  const auto indexed = index_.find(*fileId);
  if (indexed == index_.end()) return std::nullopt;
  // Only a regular file holds an asset; the read does not wait on a named pipe under
  // the indexed name, and a folder (which on some file systems reports the largest
  // size there is) reads as a miss.
  std::optional<ByteBuffer> bytes = platform::readRegularFile(filePath(*fileId, indexed->second));
  if (!bytes || bytes->empty()) return std::nullopt;
  return CachedFile{std::move(*bytes), indexed->second};
}

// Written under a temporary name, which the index skips (it starts with a dot), then
// renamed to the file's name: a process that ends during the write leaves no part of a
// file under that name, and its temporary file goes at the next start.
void DiskCache::write(std::uint64_t fileId, const std::string& suffix, std::span<const std::uint8_t> content) {
  if (!enabled()) return;
  std::optional<platform::LockedTemporaryFile> file =
      platform::LockedTemporaryFile::create(folder_ + std::string(kTemporaryPrefix) + "XXXXXX", 0);
  if (!file || !file->write(content) || !file->commit(filePath(fileId, suffix))) return;
  index_[fileId] = suffix;
}

void DiskCache::remove(std::uint64_t assetId, std::int32_t levelOfDetail) {
  if (!enabled()) return;
  const std::optional<std::uint64_t> fileId = FindAssetFileId(levelOfDetail, RemapAssetId(assetId));
  if (!fileId) return;
  const auto indexed = index_.find(*fileId);
  if (indexed == index_.end()) return;
  std::error_code error;
  std::filesystem::remove(filePath(*fileId, indexed->second), error);
  index_.erase(indexed);
}

DiskCache& AssetCache() {
  static platform::NoDestructor<DiskCache> cache;
  return *cache;
}

void BuildCacheIndex() { AssetCache().buildIndex(GetCacheFolder()); }

}  // namespace kyxavatar
