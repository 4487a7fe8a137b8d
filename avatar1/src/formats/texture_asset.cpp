/*
 * Reads the header fields into the asset and points the texel data into its own bytes, without a
 * copy.
 */
#include "formats/texture_asset.h"

#include <memory>

#include "formats/byte_reader.h"

namespace kyxavatar {

AvatarTextureAsset* ParseTextureAsset(ByteBuffer&& file) {
  auto asset = std::make_unique<AvatarTextureAsset>();
  asset->file_ = std::move(file);
  ByteReader reader(asset->file_);
  AvatarTextureData& data = asset->data_;
  std::uint32_t version;
  if (!reader.u32(version) || !reader.u32(data.format) || !reader.u32(data.sizeX) || !reader.u32(data.sizeY) ||
      !reader.u32(data.mipCount) || version != 2 || data.format >= 5)
    return nullptr;
  // The header is five 32-bit values, 5 * 4 = 20 bytes, so size and pointer describe one range.
  data.textureDataSize = reader.remaining();
  data.textureData = asset->file_.data() + kTextureHeaderSize;
  return asset.release();
}

}  // namespace kyxavatar
