#pragma once

#include <cstdint>

namespace KYX::GpuSkinning {

// Per mesh vertex, the atlas coordinate (u, v, page) of each data row of its entry in
// a block of the atlas; rows = 2, or 3 with tangents.

inline constexpr std::uint32_t kCoordinateBytes = 12;
inline constexpr std::uint32_t kIndirectionTexelBytes = 16;

struct AtlasBlock {
  std::int32_t x;
  std::int32_t y;
  std::uint32_t width;
  std::uint32_t page;
  std::uint32_t atlasWidth;
  std::uint32_t atlasHeight;
};

// Whether some vertex has an entry in the block (and so needs a block width).
bool anyVertexHasEntry(const std::uint32_t* meshVertToAffectedVert, std::uint32_t vertexCount);

// Fills rows arrays of vertexCount coordinates; vertices without an entry get the
// default coordinate in every row. The block width is nonzero when any vertex has an entry.
void populateCoordinates(const AtlasBlock& block, const float defaultCoordinate[3], std::uint32_t vertexCount,
                         const std::uint32_t* meshVertToAffectedVert, float* const* rowCoordinates,
                         std::uint32_t rows);

// Rows a width-texel indirection texture needs for vertexCount vertices.
std::uint64_t indirectionRowsNeeded(std::uint32_t width, std::uint32_t vertexCount, std::uint32_t rows);

// Writes the whole width x height texture: zeros, then per vertex its row coordinates.
void populateIndirectionTexture(std::uint32_t width, std::uint32_t height, std::uint32_t vertexCount,
                                const float* const* rowCoordinates, std::uint32_t rows, void* out);

}  // namespace KYX::GpuSkinning
