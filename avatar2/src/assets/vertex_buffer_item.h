/*
 * Defines the interface through which the vertex attributes of a mesh primitive are copied out,
 * either one attribute at a time or packed together as a compact mesh. Callers own every
 * destination buffer; the item only writes into it and reports through AssetResult. The plain
 * structs and numeric codes describe the compact layout and are shared with the host.
 */
#pragma once

#include <cstdint>

#include "assets/asset_result.h"
#include "assets/item.h"

namespace asset {

// Format codes of buffer metadata handed to the host; 0 means no data.
enum class CompactDataFormat : std::uint32_t {
  // The host sees these numbers, so they are written out, gaps included; renumbering one would
  // change what existing metadata means.
  None = 0,
  UInt8 = 1,
  UInt16 = 2,
  UInt32 = 3,
  Float32 = 8,
  UNorm8 = 9,
  UNorm16 = 11,
  Packed1010102 = 13,
  SNorm16 = 14,
};

// Bits of the compact mesh attribute mask.
inline constexpr std::uint32_t kCompactMeshColor = 1;
// Each attribute has its own bit, so masks combine with OR: colour and texture coordinates give 1
// | 2 = 3.
inline constexpr std::uint32_t kCompactMeshTexCoord = 2;
inline constexpr std::uint32_t kCompactMeshColorOrmt = 4;

struct CompactMeshAttributeMetaData {
  std::uint32_t format;
  std::uint32_t elementSizeBytes;
  std::uint32_t strideBytes;
  std::uint32_t componentCount;
};

// The value that vertices [firstVertex, endVertex) carry in the compact mesh.
struct VertexRange {
  std::uint16_t firstVertex;
  // One past the last vertex: first 2 and end 5 cover vertices 2, 3 and 4, and equal bounds cover
  // none. With 16 bits the last vertex a range can reach is 65534.
  std::uint16_t endVertex;
  std::uint32_t value;
};

// Per-vertex attributes of one mesh primitive, copied into host buffers of any stride.
class VertexBufferItem : public Item {
 public:
  using Item::Item;

  virtual AssetResult copyPositions(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyNormals(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyTangents(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyColors(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyColorsORMT(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyTexCoord0(float* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyJointIndices(std::uint16_t* destination, std::uint32_t stride) const = 0;
  virtual AssetResult copyJointWeights(float* destination, std::uint32_t stride) const = 0;
  // The fills take a start and a count, unlike VertexRange, which holds a start and an end.
  virtual AssetResult fillFloat(float value, float* destination, std::uint32_t stride, std::uint32_t firstVertex,
                                std::uint32_t vertexCount) const = 0;
  // The value is 16 bits wide, but the destination elements are 32 bits.
  virtual AssetResult fillUInt(std::uint16_t value, std::uint32_t* destination, std::uint32_t stride,
                               std::uint32_t firstVertex, std::uint32_t vertexCount) const = 0;

  virtual AssetResult getCompactMeshMetaData(std::uint32_t attributes, std::uint32_t recordCount,
                                             CompactMeshAttributeMetaData* records,
                                             std::uint32_t* bufferSize) const = 0;
  virtual AssetResult copyCompactMesh(std::uint32_t attributes, std::uint32_t rangeCount, const VertexRange* ranges,
                                      void* destination, std::uint32_t destinationSize) const = 0;

  virtual std::uint32_t vertexCount() const = 0;
};

}  // namespace asset
