#pragma once

#include <cstdint>
#include <string_view>

#include "core/byte_buffer.h"

namespace kyxavatar {

class AvatarAsset;

// Turns a downloaded or cached asset file into an asset by its suffix: ".mesh" and
// ".tex" files are zstd frames, ".mat" and ".mt2" material answers. Null for another
// suffix or a file that does not decode; a non-empty file of a known kind that does not
// decode is deleted from the disk cache, so that the next load fetches it again.
AvatarAsset* DecodeAssetData(ByteBuffer&& data, std::string_view suffix, std::uint64_t assetId,
                             std::int32_t levelOfDetail);

}  // namespace kyxavatar
