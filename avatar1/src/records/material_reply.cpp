#include "records/material_reply.h"

#include <jansson.h>

#include <cstdlib>
#include <memory>

#include "cache/disk_cache.h"
#include "records/asset_file_tables.h"
#include "web/level_of_detail.h"

namespace kyxavatar {

std::optional<StoredMaterial> StoreMaterialReply(std::string_view answer, std::uint64_t assetId,
                                                 std::int32_t levelOfDetail, bool pbs) {
  json_error_t error;
  std::unique_ptr<json_t, decltype(&json_decref)> root(json_loadb(answer.data(), answer.size(), 0, &error),
                                                       &json_decref);
  if (!json_is_object(root.get())) return std::nullopt;
  const json_t* material = pbs ? root.get() : json_object_get(root.get(), LevelOfDetailName(levelOfDetail));
  if (!json_is_object(material)) return std::nullopt;
  const char* id = json_string_value(json_object_get(material, "id"));
  if (id == nullptr) return std::nullopt;
  const std::uint64_t fileId = std::strtoull(id, nullptr, 10);
  RecordAssetFileId(assetId, fileId, levelOfDetail);
  StoredMaterial stored{std::vector<std::uint8_t>(answer.begin(), answer.end()), pbs ? ".mt2" : ".mat"};
  DiskCache& cache = AssetCache();
  if (!cache.contains(fileId)) cache.write(fileId, stored.suffix, stored.bytes);
  return stored;
}

}  // namespace kyxavatar
