// The indirection texture entry points: atlas coordinates per mesh vertex, laid out
// as coordinate arrays and as texture data.
#include "api/library_state.h"
#include "encoding/formats.h"
#include "indirection/indirection_texture.h"
#include "kyx_gpu_skinning.h"

using namespace KYX::GpuSkinning;

namespace {

// Shared by the two size queries. Even these constants are given out only after initialisation,
// and outSize keeps its value on any error.
kyxGpuSkinningResult writeSize(uint32_t* outSize, uint32_t size) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  if (!outSize) result |= kyxGpuSkinningResult_NullPointer;
  if (result) return result;
  *outSize = size;
  return kyxGpuSkinningResult_Success;
}

// Shared body of the two coordinate entry points: rowCount is 2 without tangents and 3 with them,
// and must equal the length of rows. All null and zero faults are gathered into one result before
// any of the arrays is read.
kyxGpuSkinningResult coordinateArrays(const uint32_t* blockRect, uint32_t page, uint32_t atlasWidth,
                                      uint32_t atlasHeight, const float* defaultCoordinate, uint32_t vertexCount,
                                      const uint32_t* meshVertToAffectedVert, float* const* rows,
                                      uint32_t rowCount) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  bool anyNull = !blockRect || !defaultCoordinate || !meshVertToAffectedVert;
  // One missing row is enough to refuse the call, so no row is partly filled before the fault is
  // found.
  for (uint32_t k = 0; k < rowCount; ++k) anyNull |= !rows[k];
  if (anyNull) result |= kyxGpuSkinningResult_NullPointer;
  if (atlasWidth == 0 || atlasHeight == 0 || vertexCount == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  // blockRect and the vertex map are read only below this return, as a null pointer has merely
  // been recorded so far.
  if (result) return result;
  // A block without width cannot hold entries.
  if (blockRect[2] == 0 && anyVertexHasEntry(meshVertToAffectedVert, vertexCount)) {
    // A zero width is refused only when some vertex has an entry. A mesh whose vertices have none
    // passes with an empty block and goes on to populateCoordinates.
    return kyxGpuSkinningResult_InvalidArgument;
  }
  // Only the first three values of blockRect are used: the first two become signed, and the third,
  // the width tested above, stays unsigned.
  const AtlasBlock block{static_cast<int32_t>(blockRect[0]), static_cast<int32_t>(blockRect[1]), blockRect[2], page,
                         atlasWidth, atlasHeight};
  populateCoordinates(block, defaultCoordinate, vertexCount, meshVertToAffectedVert, rows, rowCount);
  return kyxGpuSkinningResult_Success;
}

// Shared body of the two texture data entry points. The bits for null pointers and bad sizes are
// gathered first; the size of the output is judged only once the texture size is known to be
// valid.
kyxGpuSkinningResult indirectionTexture(uint32_t width, uint32_t height, uint32_t vertexCount, const float* const* rows,
                                        uint32_t rowCount, void* out, uint32_t outputSize) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  bool anyNull = !out;
  for (uint32_t k = 0; k < rowCount; ++k) anyNull |= !rows[k];
  if (anyNull) result |= kyxGpuSkinningResult_NullPointer;
  // Zeros are caught in their own branch, so indirectionRowsNeeded is never asked about a texture
  // without width or a mesh without vertices.
  if (width == 0 || height == 0 || vertexCount == 0) {
    result |= kyxGpuSkinningResult_InvalidArgument;
  } else if (!narrowSize(std::uint64_t{width} * height * kIndirectionTexelBytes) ||
             indirectionRowsNeeded(width, vertexCount, rowCount) > height) {
    // The size is multiplied in 64 bits, so a texture of 65536 by 65536, which has 2^32 texels, is
    // refused here and does not wrap to a small number.
    result |= kyxGpuSkinningResult_InvalidArgument;  // a size beyond 32 bits, or too few rows for the vertices
  }
  if (result) return result;
  // This product fits in 32 bits because narrowSize accepted the same one above; moving the test
  // before the return would lose that. An output larger than needed is accepted, and
  // BufferTooSmall is always reported alone.
  if (outputSize < width * height * kIndirectionTexelBytes) return kyxGpuSkinningResult_BufferTooSmall;
  populateIndirectionTexture(width, height, vertexCount, rows, rowCount, out);
  return kyxGpuSkinningResult_Success;
}

}  // namespace

extern "C" {

kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoTexCoordsSizeInBytes(uint32_t* outSize) {
  return writeSize(outSize, kCoordinateBytes);
}

kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoTexelSizeInBytes(uint32_t* outSize) {
  return writeSize(outSize, kIndirectionTexelBytes);
}

// The unnamed count after vertexCount is part of the signature but is not read.
kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArrays(
    const uint32_t* blockRect, uint32_t page, uint32_t atlasWidth, uint32_t atlasHeight,
    const float* defaultCoordinate, uint32_t vertexCount, uint32_t, const uint32_t* meshVertToAffectedVert,
    float* row0Coordinates, float* row1Coordinates) {
  // The array lives on the stack and serves this call only. Null entries are found by
  // coordinateArrays, so they need no test here.
  float* const rows[] = {row0Coordinates, row1Coordinates};
  return coordinateArrays(blockRect, page, atlasWidth, atlasHeight, defaultCoordinate, vertexCount,
                          meshVertToAffectedVert, rows, 2);
}

kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoPopulateTextureCoordinateArraysWithTangents(
    const uint32_t* blockRect, uint32_t page, uint32_t atlasWidth, uint32_t atlasHeight,
    const float* defaultCoordinate, uint32_t vertexCount, uint32_t, const uint32_t* meshVertToAffectedVert,
    float* row0Coordinates, float* row1Coordinates, float* row2Coordinates) {
  // The position in the array decides which row is which, so the order row 0, 1, 2 has to match
  // the one used for the texture data below.
  float* const rows[] = {row0Coordinates, row1Coordinates, row2Coordinates};
  return coordinateArrays(blockRect, page, atlasWidth, atlasHeight, defaultCoordinate, vertexCount,
                          meshVertToAffectedVert, rows, 3);
}

kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoPopulateTextureData(uint32_t textureWidth,
                                                                              uint32_t textureHeight,
                                                                              uint32_t vertexCount,
                                                                              const float* row0Coordinates,
                                                                              const float* row1Coordinates,
                                                                              void* textureData, uint32_t outputSize) {
  // These are coordinate rows such as the populate call without tangents fills, in the same order.
  const float* const rows[] = {row0Coordinates, row1Coordinates};
  return indirectionTexture(textureWidth, textureHeight, vertexCount, rows, 2, textureData, outputSize);
}

kyxGpuSkinningResult kyxGpuSkinning_IndirectionTextureInfoPopulateTextureDataWithTangents(
    uint32_t textureWidth, uint32_t textureHeight, uint32_t vertexCount, const float* row0Coordinates,
    const float* row1Coordinates, const float* row2Coordinates, void* textureData, uint32_t outputSize) {
  const float* const rows[] = {row0Coordinates, row1Coordinates, row2Coordinates};
  // The third row counts in indirectionRowsNeeded, so a height that is enough for two rows may be
  // refused here.
  return indirectionTexture(textureWidth, textureHeight, vertexCount, rows, 3, textureData, outputSize);
}

}  // extern "C"
