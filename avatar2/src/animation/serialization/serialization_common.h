#pragma once

#include <cstdint>

#include "core/math/transform.h"

namespace animation::fb {
struct TransformData;
}

namespace animation {

constexpr std::uint16_t kAssetTypeClip = 0x99AC;

struct AssetHeader {
  std::uint16_t assetType = 0;
  std::uint16_t version = 0;
};

// Verifies the buffer's generic header and answers its type and version; false for an
// unreadable buffer or an unknown asset type.
bool readAssetHeader(const std::uint8_t* bytes, std::int32_t size, AssetHeader& header);

// A transform record of an asset buffer. The buffer's own checks do not make its
// records 16-byte aligned, so the record is copied before it is read.
math::Transform toTransform(const fb::TransformData* data);

}  // namespace animation
