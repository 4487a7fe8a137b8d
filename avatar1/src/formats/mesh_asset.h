#pragma once

#include <cstdint>

#include "assets/avatar_asset.h"

namespace kyxavatar {

// Parses a ".mesh" file (versions 0 to 2); the asset keeps the bytes, a refused file
// loses them. Only refusals in the blend shape and submesh section are logged.
AvatarMeshAsset* ParseMeshAsset(ByteBuffer&& file, std::int32_t levelOfDetail);

}  // namespace kyxavatar
