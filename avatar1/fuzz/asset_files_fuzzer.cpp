// First-generation asset files as the load task decodes a download or a cached file:
// the first byte picks the kind (even ".mesh", odd ".tex"; from 2 on the file itself
// without its compressed frame, as a frame decompresses to it) and the level of detail
// (the byte / 4 % 6). A parsed asset is released as its last owner does.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "assets/avatar_asset.h"
#include "cache/compressed_frame.h"
#include "formats/mesh_asset.h"
#include "formats/texture_asset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool mesh = data[0] % 2 == 0;
  const bool framed = data[0] % 4 < 2;
  const std::int32_t levelOfDetail = data[0] / 4 % 6;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  std::optional<kyxavatar::ByteBuffer> file;
  if (framed) {
    file = kyxavatar::DecompressAssetFrame(bytes);
  } else {
    file.emplace(bytes.begin(), bytes.end());
  }
  if (!file) return 0;
  kyxavatar::AvatarAsset* asset = mesh ? static_cast<kyxavatar::AvatarAsset*>(
                                             kyxavatar::ParseMeshAsset(std::move(*file), levelOfDetail))
                                       : kyxavatar::ParseTextureAsset(std::move(*file));
  if (asset) {
    asset->retain();
    asset->release();
  }
  return 0;
}
