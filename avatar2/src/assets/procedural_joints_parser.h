#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace asset {

class ProceduralJointsItem;

// The entries of a ".rig" buffer in buffer order, without those of no kind; empty when
// the buffer does not verify. The item keeps copies of every name.
std::shared_ptr<ProceduralJointsItem> parseProceduralJoints(const std::uint8_t* data, std::size_t size,
                                                            std::uint32_t assetId);

}  // namespace asset
