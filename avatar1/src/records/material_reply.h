#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kyxavatar {

struct StoredMaterial {
  std::vector<std::uint8_t> bytes;  // the answer text, without a terminating zero
  std::string suffix;               // ".mt2" for a PBS material, ".mat" for a layered one
};

// Takes a material answer of the web service as the material's file: records its file
// id for the asset at that level, caches the text unless the cache has that file
// already, and answers the text's bytes; nothing when the answer names no file id.
std::optional<StoredMaterial> StoreMaterialReply(std::string_view answer, std::uint64_t assetId,
                                                 std::int32_t levelOfDetail, bool pbs);

}  // namespace kyxavatar
