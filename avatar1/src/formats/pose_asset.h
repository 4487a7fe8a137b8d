#pragma once

#include "assets/avatar_asset.h"

namespace kyxavatar {

// Parses a ".pose" file (version 1, at most 64 joints); the asset keeps the bytes, a
// refused file loses them, without a message.
AvatarPoseAsset* ParsePoseAsset(ByteBuffer&& file);

}  // namespace kyxavatar
