#include "records/asset_file_tables.h"

#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/no_destructor.h"

namespace kyxavatar {
namespace {

struct AssetFileTables {
  std::mutex mutex;
  std::map<std::int32_t, std::unordered_map<std::uint64_t, std::uint64_t>> fileIds;
  std::map<std::int32_t, std::unordered_map<std::uint64_t, std::string>> uris;
};

AssetFileTables& tables() {
  static platform::NoDestructor<AssetFileTables> instance;
  return *instance;
}

template <class Table>
auto find(const Table& table, std::int32_t levelOfDetail, std::uint64_t assetId)
    -> std::optional<typename Table::mapped_type::mapped_type> {
  const auto level = table.find(levelOfDetail);
  if (level == table.end()) return std::nullopt;
  const auto found = level->second.find(assetId);
  if (found == level->second.end()) return std::nullopt;
  return found->second;
}

}  // namespace

void RecordAssetFile(std::uint64_t assetId, std::uint64_t fileId, const std::string& location,
                     std::int32_t levelOfDetail) {
  AssetFileTables& t = tables();
  std::lock_guard lock(t.mutex);
  t.fileIds[levelOfDetail][assetId] = fileId;
  t.uris[levelOfDetail][assetId] = location;
}

void RecordAssetFileId(std::uint64_t assetId, std::uint64_t fileId, std::int32_t levelOfDetail) {
  AssetFileTables& t = tables();
  std::lock_guard lock(t.mutex);
  t.fileIds[levelOfDetail][assetId] = fileId;
}

std::optional<std::uint64_t> FindAssetFileId(std::int32_t levelOfDetail, std::uint64_t assetId) {
  AssetFileTables& t = tables();
  std::lock_guard lock(t.mutex);
  return find(t.fileIds, levelOfDetail, assetId);
}

std::optional<std::string> FindAssetUri(std::int32_t levelOfDetail, std::uint64_t assetId) {
  AssetFileTables& t = tables();
  std::lock_guard lock(t.mutex);
  return find(t.uris, levelOfDetail, assetId);
}

}  // namespace kyxavatar
