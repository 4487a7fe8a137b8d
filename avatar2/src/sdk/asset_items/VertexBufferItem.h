/*
 * Defines the interface through which the vertex attributes of a mesh primitive reach the host's
 * memory. No call takes the size of its destination, so the caller has to provide enough room,
 * working from vertexCount() and the stride it passes.
 */
#pragma once

#include <cstdint>

#include "sdk/asset_items/AssetResult.h"
#include "sdk/asset_items/Item.h"

namespace asset {

// Per-vertex attributes of one mesh primitive, copied into host buffers of any stride.
class VertexBufferItem : public Item {
 public:
  using Item::Item;

  // The copy calls take no vertex range, unlike the fill calls below.
  virtual AssetResult copyPositions(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyNormals(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyTangents(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyColors(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyColorsORMT(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyTexCoord0(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyJointIndices(std::uint16_t* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyJointWeights(float* destination, std::uint32_t stride) const = 0;
  // Writes one constant instead of stored data, over the range that starts at firstVertex and
  // spans vertexCount vertices.
  virtual AssetResult fillFloat(float value, float* destination, std::uint32_t stride, std::uint32_t firstVertex,
                                std::uint32_t vertexCount) const = 0;
  // The value is 16 bits wide but the destination elements are 32, unlike copyJointIndices, which
  // writes 16-bit elements.
  virtual AssetResult fillUInt(std::uint16_t value, std::uint32_t* destination, std::uint32_t stride,
                               std::uint32_t firstVertex, std::uint32_t vertexCount) const = 0;

  virtual std::uint32_t vertexCount() const = 0;
};

}  // namespace asset
