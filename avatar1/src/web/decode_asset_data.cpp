/*
 * Picks a decoder by the suffix, unpacks mesh and texture files before parsing them, and reports
 * failure as null; the entry point then removes the cache entry if non-empty data of a known kind
 * failed.
 */
#include "web/decode_asset_data.h"

#include <optional>

#include "assets/avatar_asset.h"
#include "cache/compressed_frame.h"
#include "cache/disk_cache.h"
#include "formats/mesh_asset.h"
#include "formats/texture_asset.h"
#include "materials/graph_material.h"

namespace kyxavatar {
namespace {

enum class FileKind { kMesh, kTexture, kMaterial, kPBSMaterial, kUnknown };

FileKind kindOf(std::string_view suffix) {
  // Only the beginning has to match: ".mesh.1" counts as a mesh too, while "mesh" without the dot
  // is unknown.
  if (suffix.starts_with(".mesh")) return FileKind::kMesh;
  if (suffix.starts_with(".tex")) return FileKind::kTexture;
  if (suffix.starts_with(".mat")) return FileKind::kMaterial;
  if (suffix.starts_with(".mt2")) return FileKind::kPBSMaterial;
  return FileKind::kUnknown;
}

AvatarAsset* decode(ByteBuffer&& data, FileKind kind, std::int32_t levelOfDetail) {
  switch (kind) {
    case FileKind::kMesh:
    case FileKind::kTexture: {
      std::optional<ByteBuffer> file = DecompressAssetFrame(data);
      if (!file) return nullptr;
      // Drops the compressed bytes before parsing, so they are not held alongside the unpacked
      // copy.
      data = ByteBuffer();
      if (kind == FileKind::kMesh) return ParseMeshAsset(std::move(*file), levelOfDetail);
      return ParseTextureAsset(std::move(*file));
    }
    case FileKind::kMaterial:
      return ParseGraphMaterial(data, levelOfDetail);
    case FileKind::kPBSMaterial:
      return ParsePBSMaterial(data, levelOfDetail);
    case FileKind::kUnknown:
      break;
  }
  return nullptr;
}

}  // namespace

AvatarAsset* DecodeAssetData(ByteBuffer&& data, std::string_view suffix, std::uint64_t assetId,
                             std::int32_t levelOfDetail) {
  const FileKind kind = kindOf(suffix);
  // Must be read before the move below, which may leave data empty.
  const bool hadData = !data.empty();
  ByteBuffer owned = std::move(data);
  AvatarAsset* asset = decode(std::move(owned), kind, levelOfDetail);
  // Empty input or an unknown suffix does not show the cached file to be bad, so its entry stays.
  if (asset == nullptr && hadData && kind != FileKind::kUnknown) AssetCache().remove(assetId, levelOfDetail);
  return asset;
}

}  // namespace kyxavatar
