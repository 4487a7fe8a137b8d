/*
 * Plans and fills a morph-target buffer that stores deltas only for the vertices some target
 * moves. describeMorphTargetBuffer scans the deltas, sorts the vertices into ten groups with a
 * counting sort and records sizes, ranges and format. encodeMorphTargetBuffer then needs that
 * record and the same vertex order, because the order alone says which vertex each element belongs
 * to. It writes one plane per target and attribute through writeDeltaRun.
 */
#include "morph/morph_buffer.h"

#include <algorithm>
#include <cstddef>

#include "encoding/formats.h"
#include "morph/affected_vertices.h"
#include "morph/delta_element.h"
#include "morph/delta_run.h"
#include "morph/weight_class.h"

namespace KYX::GpuSkinning {
namespace {

constexpr std::uint32_t kGroups = 10;  // affected classes 0-4, then unaffected classes 0-4

// Bytes of one buffer element; UInt16x4 and UInt8x4 make no morph-target buffer.
std::uint32_t bufferElementBytes(std::uint32_t format) {
  // Indexed by format, which must be 0 to 4; a zero size makes encodeMorphTargetBuffer return
  // without writing.
  constexpr std::uint32_t bytes[] = {16, 8, 4, 0, 0};
  return bytes[format];
}

// Four weights belong to each vertex, so vertex 7 reads weights 28 to 31. With weight class 2 it
// falls in group 2 if affected and in group 7 if not.
std::uint32_t groupOf(const AffectedVertices& scan, const float* jointWeights, std::uint32_t v) {
  return (scan.affected(v) ? 0 : 5) + weightClass(jointWeights + static_cast<std::size_t>(v) * 4);
}

}  // namespace

kyxGpuSkinningResult describeMorphTargetBuffer(std::uint32_t vertexCount, std::uint32_t format,
                                               const MorphDeltas& deltas, const float* jointWeights,
                                               std::uint16_t* vertexOrder,
                                               kyxGpuSkinningMorphTargetBufferMetaData& metaData) {
  const std::uint32_t used = effectiveFormat(format);
  const bool packed = used == kyxGpuSkinningFormat_Packed1010102;
  const std::uint64_t vertexBytes =
      std::uint64_t{deltas.targetCount} * deltas.attributeCount * bufferElementBytes(used);
  // The order is lent to the scan only when no count of affected vertices makes a
  // size that is refused after it.
  const bool orderIsFree = narrowSize(vertexCount * vertexBytes).has_value();
  AffectedVertices scan;
  // The scan may use the order array as scratch memory. Its results must not stay there, because
  // the sort below overwrites the array while still asking scan.affected.
  scanAffectedVertices(deltas, vertexCount, packed, orderIsFree ? reinterpret_cast<std::byte*>(vertexOrder) : nullptr,
                       scan);

  std::uint32_t groupSizes[kGroups] = {};
  for (std::uint32_t v = 0; v < vertexCount; ++v) ++groupSizes[groupOf(scan, jointWeights, v)];
  std::uint32_t affectedCount = 0;
  for (std::uint32_t g = 0; g < 5; ++g) affectedCount += groupSizes[g];

  // The size can be settled only after the groups are counted, and it must be settled before
  // vertexOrder and metaData are filled, so that a refusal leaves both alone.
  const auto size = narrowSize(affectedCount * vertexBytes);
  if (!size) return kyxGpuSkinningResult_InvalidArgument;

  std::uint32_t next[kGroups];
  // Each group starts where the previous ones end: sizes 3, 0, 2 give starts 0, 3, 3 and the next
  // group 5. The size is added before g advances; the other way round would add the wrong group's
  // size.
  for (std::uint32_t g = 0, start = 0; g < kGroups; start += groupSizes[g], ++g) next[g] = start;
  // Visiting vertices in ascending order keeps each group ascending. Every index must fit 16 bits,
  // which the limit on vertexCount has to ensure.
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    vertexOrder[next[groupOf(scan, jointWeights, v)]++] = static_cast<std::uint16_t>(v);
  }

  metaData = {};
  metaData.bufferDataSizeInBytes = *size;
  metaData.affectedVertexCount = affectedCount;
  for (std::uint32_t a = 0; a < 3; ++a) {
    float* range = rangeOf(metaData, a);
    // Only the packed format scales its deltas by a measured range; other formats, and attributes
    // that are not given, record 1.
    if (packed && a < deltas.attributeCount) {
      flooredRange(scan.largest[a], range);
    } else {
      std::fill(range, range + 3, 1.0f);
    }
  }
  std::copy(groupSizes, groupSizes + 5, metaData.affectedVertexCountByWeightClass);
  std::copy(groupSizes + 5, groupSizes + kGroups, metaData.unaffectedVertexCountByWeightClass);
  metaData.morphTargetCount = deltas.targetCount;
  metaData.format = used;
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult encodeMorphTargetBuffer(const kyxGpuSkinningMorphTargetBufferMetaData& metaData,
                                             const std::uint16_t* vertexOrder, const MorphDeltas& deltas,
                                             void* bufferData) {
  const std::uint32_t used = effectiveFormat(metaData.format);
  const std::uint64_t elementBytes = bufferElementBytes(used);
  const std::uint64_t affected = metaData.affectedVertexCount;
  const std::uint64_t planes = std::uint64_t{metaData.morphTargetCount} * deltas.attributeCount;
  if (elementBytes == 0 || affected == 0 || planes == 0) return kyxGpuSkinningResult_Success;
  // Two targets with two attributes, 100 affected vertices and 8-byte elements need 3200 bytes.
  // Adding tangents at encoding raises that to 4800, which a record made for 3200 refuses here.
  if (planes * affected * elementBytes > metaData.bufferDataSizeInBytes) return kyxGpuSkinningResult_BufferTooSmall;

  DeltaElementFormat perAttribute[3];
  for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
    perAttribute[a] = DeltaElementFormat{used, true, {1, 1, 1}};
    reciprocalScale(rangeOf(metaData, a), perAttribute[a].scale);
  }

  auto* out = static_cast<std::byte*>(bufferData);
  for (std::uint32_t t = 0; t < metaData.morphTargetCount; ++t) {
    for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
      // Planes go target by target, attributes side by side: with two attributes, 100 affected
      // vertices and 8-byte elements, target 1's normals start at (1 * 2 + 1) * 100 * 8 = 2400.
      std::byte* plane = out + (std::uint64_t{t} * deltas.attributeCount + a) * affected * elementBytes;
      // Only the first `affected` entries of the order are read, which is why affected vertices
      // must come first. A null target pointer is passed on and yields zero deltas.
      writeDeltaRun(plane, elementBytes, perAttribute[a], deltas.attributes[a][t], vertexOrder, affected);
    }
  }
  return kyxGpuSkinningResult_Success;
}

}  // namespace KYX::GpuSkinning
