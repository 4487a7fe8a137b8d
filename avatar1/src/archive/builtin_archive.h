#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/byte_buffer.h"

namespace kyxavatar {

// A zip archive of built-in assets, indexed by entry name and, through its
// "Manifest.json", by asset id. The indexes outlive closing; a later opening walks the
// archive again over them.
class BuiltinAssetArchive {
 public:
  struct Entry {
    std::uint64_t directoryPosition = 0;
    std::uint64_t directoryEntry = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t assetId = 0;
  };

  BuiltinAssetArchive() = default;
  BuiltinAssetArchive(const BuiltinAssetArchive&) = delete;
  BuiltinAssetArchive& operator=(const BuiltinAssetArchive&) = delete;
  ~BuiltinAssetArchive();

  void open(const std::filesystem::path& path);
  void close();
  bool isOpen() const { return zip_ != nullptr; }

  const std::string* findPath(std::uint64_t assetId) const;
  // 0 when the name is no entry or the manifest gave it no id.
  std::uint64_t findId(const std::string& name) const;
  // The whole entry, or nothing when it is missing or fails its checks.
  std::optional<ByteBuffer> read(const std::string& name) const;
  std::optional<ByteBuffer> readById(std::uint64_t assetId) const;

  const std::map<std::string, Entry>& entries() const { return entries_; }

 private:
  void indexEntries();
  void readManifest();

  void* zip_ = nullptr;
  std::map<std::string, Entry> entries_;
  std::map<std::uint64_t, std::string> ids_;
};

// The runtime's archive, used on the worker thread only.
BuiltinAssetArchive& BuiltinArchive();
// "KyxAvatarAssets.zip" in the library's own directory. Asks the dynamic loader, so
// never on the worker: the library's unload joins the worker while holding the
// loader's lock.
std::filesystem::path GetBuiltinArchivePath();
void OpenBuiltinArchive(const std::filesystem::path& path);
void CloseBuiltinArchive();
const std::string* FindBuiltinAssetPath(std::uint64_t assetId);
std::uint64_t FindBuiltinAssetId(const std::string& name);
std::optional<ByteBuffer> ReadBuiltinAsset(const std::string& name);
std::optional<ByteBuffer> ReadBuiltinAssetById(std::uint64_t assetId);

}  // namespace kyxavatar
