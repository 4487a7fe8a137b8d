/*
 * Turns a vertex-to-entry map into atlas coordinates, then lays those out as texels. The arrays
 * filled by populateCoordinates, one per data row, have the shape populateIndirectionTexture
 * reads. In the texture a vertex takes one column and as many stacked texels as there are data
 * rows. The height passed in must be at least what indirectionRowsNeeded gives, since the writes
 * are not checked against it.
 */
#include "indirection/indirection_texture.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "encoding/element_writer.h"
#include "kyx_gpu_skinning.h"

namespace KYX::GpuSkinning {

bool anyVertexHasEntry(const std::uint32_t* meshVertToAffectedVert, std::uint32_t vertexCount) {
  return std::any_of(meshVertToAffectedVert, meshVertToAffectedVert + vertexCount,
                     [](std::uint32_t entry) { return entry != KYX_GPU_SKINNING_UNAFFECTED_VERTEX; });
}

void populateCoordinates(const AtlasBlock& block, const float defaultCoordinate[3], std::uint32_t vertexCount,
                         const std::uint32_t* meshVertToAffectedVert, float* const* rowCoordinates,
                         std::uint32_t rows) {
  const float invW = 1.0f / static_cast<float>(block.atlasWidth);
  const float invH = 1.0f / static_cast<float>(block.atlasHeight);
  const float x = static_cast<float>(block.x);
  const float y = static_cast<float>(block.y);
  const float offU = (x + x + 1.0f) * (invW * 0.5f);  // the centre of the block's first texel
  const float offV = (y + y + 1.0f) * (invH * 0.5f);
  const float page = static_cast<float>(block.page);

  for (std::size_t i = 0; i < vertexCount; ++i) {
    const std::uint32_t entry = meshVertToAffectedVert[i];
    // Tested before the divisions below, so a block width of 0 is harmless when no vertex has an
    // entry.
    if (entry == KYX_GPU_SKINNING_UNAFFECTED_VERTEX) {
      for (std::uint32_t k = 0; k < rows; ++k) std::memcpy(rowCoordinates[k] + 3 * i, defaultCoordinate, kCoordinateBytes);
      continue;
    }
    const std::uint32_t column = entry % block.width;
    // Entries fill the block in bands of rows texel rows: with width 4 and 3 rows, entry 6 is
    // column 2 of band 1, so its data lies in block rows 3, 4 and 5.
    const std::uint32_t band = entry / block.width;
    const float u = static_cast<float>(column) * invW + offU;
    for (std::uint32_t k = 0; k < rows; ++k) {
      const float v = static_cast<float>(band * rows + k) * invH + offV;
      const float coordinate[3] = {u, v, page};
      std::memcpy(rowCoordinates[k] + 3 * i, coordinate, kCoordinateBytes);
    }
  }
}

std::uint64_t indirectionRowsNeeded(std::uint32_t width, std::uint32_t vertexCount, std::uint32_t rows) {
  return (std::uint64_t{vertexCount} + width - 1) / width * rows;
}

void populateIndirectionTexture(std::uint32_t width, std::uint32_t height, std::uint32_t vertexCount,
                                const float* const* rowCoordinates, std::uint32_t rows, void* out) {
  auto* bytes = static_cast<std::byte*>(out);
  // Slots after the last vertex, and spare rows below, keep these zeros.
  std::memset(bytes, 0, std::size_t{width} * height * kIndirectionTexelBytes);
  for (std::size_t i = 0; i < vertexCount; ++i) {
    // Divides before multiplying: with width 4 and 2 rows, vertex 5 is in group 1, so it fills
    // column 1 of rows 2 and 3.
    const std::size_t groupRow = i / width * rows;
    const std::size_t column = i % width;
    for (std::uint32_t k = 0; k < rows; ++k) {
      const float* c = rowCoordinates[k] + 3 * i;
      const float texel[4] = {c[0], c[1], c[2], 0.0f};
      storeFloats(bytes + ((groupRow + k) * width + column) * kIndirectionTexelBytes, texel, 4);
    }
  }
}

}  // namespace KYX::GpuSkinning
