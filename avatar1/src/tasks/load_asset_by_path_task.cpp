/*
 * Loads an asset from the built-in archive, choosing the parser by the path's extension, and wraps
 * this in a task that finishes in one pass.
 */
#include "tasks/load_asset_by_path_task.h"

#include <strings.h>

#include "archive/builtin_archive.h"
#include "formats/mesh_asset.h"
#include "formats/pose_asset.h"
#include "formats/texture_asset.h"
#include "materials/material_file.h"

namespace kyxavatar {

AvatarAsset* LoadBuiltinAssetByPath(const std::string& path, std::int32_t levelOfDetail) {
  // The last dot counts, so "voice.mat.json" is taken as ".json" and goes to the material parser.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return nullptr;
  std::optional<std::vector<std::uint8_t>> bytes = ReadBuiltinAsset(path);
  if (!bytes) return nullptr;
  const char* extension = path.c_str() + dot;
  if (strcasecmp(extension, ".mesh") == 0) return ParseMeshAsset(std::move(*bytes), levelOfDetail);
  if (strcasecmp(extension, ".pose") == 0) return ParsePoseAsset(std::move(*bytes));
  if (strcasecmp(extension, ".tex") == 0) return ParseTextureAsset(std::move(*bytes));
  if (strcasecmp(extension, ".json") == 0) return ParseMaterialFile(*bytes, BuiltinArchive());
  return nullptr;
}

bool LoadAssetByPathTask::Update() {
  // The result may be null. The task is done either way, as there is no request to wait for.
  result_ = LoadBuiltinAssetByPath(path_, 5);
  return true;
}

}  // namespace kyxavatar
