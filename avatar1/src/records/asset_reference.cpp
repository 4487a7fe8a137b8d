#include "records/asset_reference.h"

#include <jansson.h>

#include <cstdlib>

#include "records/asset_file_tables.h"

namespace kyxavatar {

std::uint64_t ReadAssetReference(const json_t* object, const char* member, const char* fileIdKey,
                                 const char* locationKey, std::int32_t levelOfDetail, std::uint64_t defaultId) {
  if (!json_is_object(object)) return defaultId;
  const json_t* reference = json_object_get(object, member);
  if (!json_is_object(reference)) return defaultId;
  const json_t* id = json_object_get(reference, "id");
  const json_t* fileId = json_object_get(reference, fileIdKey);
  const json_t* location = json_object_get(reference, locationKey);
  if (!json_is_string(id) || !json_is_string(fileId) || !json_is_string(location)) return defaultId;
  const std::uint64_t assetId = std::strtoull(json_string_value(id), nullptr, 10);
  RecordAssetFile(assetId, std::strtoull(json_string_value(fileId), nullptr, 10), json_string_value(location),
                  levelOfDetail);
  return assetId;
}

}  // namespace kyxavatar
