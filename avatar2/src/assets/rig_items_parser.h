#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace asset {

class ReproportionItem;
class RigGraphItem;

// The first frame of a runtime-rig clip buffer as a pose from the runtime rig's pool;
// empty when the buffer is no clip.
std::shared_ptr<ReproportionItem> makeReproportionItem(const std::uint8_t* data, std::uint32_t size,
                                                       std::string_view name, std::uint32_t assetId);
// The rig graph of a behaviour JSON text; empty, with an error, when it does not build.
std::shared_ptr<RigGraphItem> makeRigGraphItem(const std::uint8_t* data, std::uint32_t size, std::string_view name,
                                               std::uint32_t assetId);

}  // namespace asset
