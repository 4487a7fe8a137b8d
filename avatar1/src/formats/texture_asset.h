#pragma once

#include "assets/avatar_asset.h"

namespace kyxavatar {

inline constexpr std::uint32_t kTextureHeaderSize = 20;

// Parses a ".tex" file (version 2, format code below 5); the texel data after the
// header is the host's to interpret. The asset keeps the bytes, a refused file loses
// them, without a message.
AvatarTextureAsset* ParseTextureAsset(ByteBuffer&& file);

}  // namespace kyxavatar
