#pragma once

#include <cstdint>

namespace kyxavatar {

// The web-service id that stands for an older built-in id; other ids stay as they are.
std::uint64_t RemapAssetId(std::uint64_t assetId);

}  // namespace kyxavatar
