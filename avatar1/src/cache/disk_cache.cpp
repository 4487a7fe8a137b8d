#include "cache/disk_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "archive/cache_folder.h"
#include "assets/asset_id_remap.h"
#include "platform/no_destructor.h"
#include "records/asset_file_tables.h"

namespace kyxavatar {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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
  File file(std::fopen(filePath(*fileId, indexed->second).c_str(), "rb"));
  // Only a regular file holds an asset: a folder of the indexed name opens too, and
  // on some file systems reports the largest size there is.
  struct stat status{};
  if (!file || ::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return std::nullopt;
  const long size = std::ftell(file.get());
  if (size <= 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  ByteBuffer bytes(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return std::nullopt;
  return CachedFile{std::move(bytes), indexed->second};
}

// Written under a temporary name, which the index skips (it starts with a dot), then
// renamed to the file's name: a process that ends during the write leaves no part of a
// file under that name.
void DiskCache::write(std::uint64_t fileId, const std::string& suffix, std::span<const std::uint8_t> content) {
  if (!enabled()) return;
  std::string temporary = folder_ + ".partial-XXXXXX";
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return;
  bool written = false;
  if (File file{::fdopen(descriptor, "wb")}) {
    written = content.empty() || std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
    written = written && std::fflush(file.get()) == 0 && !std::ferror(file.get());
  } else {
    ::close(descriptor);
  }
  if (!written || std::rename(temporary.c_str(), filePath(fileId, suffix).c_str()) != 0) {
    std::remove(temporary.c_str());
    return;
  }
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
