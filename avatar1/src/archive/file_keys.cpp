/*
 * Picks JSON keys from the compression constant and the ASTC switch; both functions must branch
 * alike, or the id and the location would name different files.
 */
#include "archive/file_keys.h"

#include "core/runtime_settings.h"

namespace kyxavatar {

const char* GetFileIdKey() {
  if (kCompressedAssetFiles) return GetForceAstcTextures() ? "zstd_astc_mipmaps_file_id" : "zstd_file_id";
  return GetForceAstcTextures() ? "astc_mipmaps_file_id" : "file_id";
}

const char* GetFileUriKey() {
  if (kCompressedAssetFiles) return GetForceAstcTextures() ? "zstd_astc_mipmaps_file_uri" : "zstd_file_uri";
  return GetForceAstcTextures() ? "astc_mipmaps_file_uri" : "file_uri";
}

}  // namespace kyxavatar
