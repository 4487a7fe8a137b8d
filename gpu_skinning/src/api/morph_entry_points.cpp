// The morph-target entry points: vertex maps, textures and buffers of deltas.
#include "api/library_state.h"
#include "kyx_gpu_skinning.h"
#include "morph/affected_vertices.h"
#include "morph/morph_buffer.h"
#include "morph/morph_texture.h"

using namespace KYX::GpuSkinning;

namespace {

using DeltaArray = const float* const*;

// Bundles the caller's arrays for the morph code. The number of attribute kinds follows from the
// tangent pointer alone: 3 when it is given, 2 when it is null. Callers that require tangents
// therefore have to test for null themselves, as this function cannot tell a missing array from an
// unwanted one.
MorphDeltas deltasOf(std::uint32_t targetCount, DeltaArray positions, DeltaArray normals, DeltaArray tangents) {
  return MorphDeltas{{positions, normals, tangents}, tangents ? 3u : 2u, targetCount};
}

// Gives 0 when nothing is null, so the callers can combine it with their other bits without a
// branch.
kyxGpuSkinningResult nullBit(bool anyNull) { return anyNull ? kyxGpuSkinningResult_NullPointer : 0; }

// Zero counts, and meshes beyond the 16-bit vertex indices.
kyxGpuSkinningResult countBits(std::uint32_t vertexCount, std::uint32_t targetCount) {
  // A mesh of exactly kMaxMorphVertices vertices still passes; one more is refused.
  const bool bad = vertexCount == 0 || targetCount == 0 || vertexCount > kMaxMorphVertices;
  return bad ? kyxGpuSkinningResult_InvalidArgument : 0;
}

// Shared body of the two vertex map entry points and the first step for a morph texture: it fills
// the map and the texture info that encodeTexture later takes as input. All checks add to one
// result, so a null array and a zero count are reported together.
kyxGpuSkinningResult mapVertices(std::uint32_t maxTextureWidth, std::uint32_t vertexCount,
                                 std::uint32_t morphTargetCount, std::uint32_t format, DeltaArray positionDeltas,
                                 DeltaArray normalDeltas, DeltaArray tangentDeltas, bool withTangents,
                                 std::uint32_t* meshVertToAffectedVert,
                                 kyxGpuSkinningMorphTargetTextureInfo* textureInfo) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  // withTangents makes a null tangent array an error only for the entry point that promises
  // tangents. Without the flag, deltasOf would quietly turn that call into one with two
  // attributes. Only the outer arrays are tested here, not the pointers for each target inside
  // them.
  result |= nullBit(!positionDeltas || !normalDeltas || (withTangents && !tangentDeltas) || !meshVertToAffectedVert ||
                    !textureInfo);
  result |= countBits(vertexCount, morphTargetCount);
  if (maxTextureWidth == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  // The planning reads the deltas and writes both outputs, so it may start only when no fault was
  // found.
  if (result) return result;
  return planMorphTargetTexture(maxTextureWidth, vertexCount, format,
                                deltasOf(morphTargetCount, positionDeltas, normalDeltas, tangentDeltas),
                                meshVertToAffectedVert, *textureInfo);
}

// Second step for a morph texture. The map is now read only, and the info is the one that
// mapVertices filled. Passing the two from the same planning call keeps them in agreement with
// each other.
kyxGpuSkinningResult encodeTexture(const kyxGpuSkinningMorphTargetTextureInfo* textureInfo,
                                   const std::uint32_t* meshVertToAffectedVert, std::uint32_t format,
                                   DeltaArray positionDeltas, DeltaArray normalDeltas, DeltaArray tangentDeltas,
                                   bool withTangents, void* textureData) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  result |= nullBit(!textureInfo || !meshVertToAffectedVert || !positionDeltas || !normalDeltas ||
                    (withTangents && !tangentDeltas) || !textureData);
  // textureInfo is read in the call below to get the target count, so the null test has to return
  // before it.
  if (result) return result;
  // The target count comes from the info and not from a parameter, so each delta array must have
  // at least textureInfo->morphTargetCount entries.
  return encodeMorphTargetTexture(*textureInfo, meshVertToAffectedVert, format,
                                  deltasOf(textureInfo->morphTargetCount, positionDeltas, normalDeltas, tangentDeltas),
                                  textureData);
}

// Shared body of the two metadata entry points and the first step for a morph buffer. vertexOrder
// is an output here and an input of encodeBuffer. Its entries have 16 bits, which is why countBits
// limits the number of vertices.
kyxGpuSkinningResult describeBuffer(std::uint32_t vertexCount, std::uint32_t morphTargetCount, std::uint32_t format,
                                    DeltaArray positionDeltas, DeltaArray normalDeltas, DeltaArray tangentDeltas,
                                    bool withTangents, const float* jointWeights, std::uint16_t* vertexOrder,
                                    kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  // The joint weights are required even though this call describes morph deltas, since
  // describeMorphTargetBuffer takes them along with the order.
  result |= nullBit(!positionDeltas || !normalDeltas || (withTangents && !tangentDeltas) || !jointWeights ||
                    !vertexOrder || !bufferMetaData);
  result |= countBits(vertexCount, morphTargetCount);
  if (result) return result;
  return describeMorphTargetBuffer(vertexCount, format,
                                   deltasOf(morphTargetCount, positionDeltas, normalDeltas, tangentDeltas),
                                   jointWeights, vertexOrder, *bufferMetaData);
}

// Second step for a morph buffer, working from the metadata and the order that describeBuffer
// filled. A null tangentDeltas is no error here: deltasOf then makes two attribute kinds instead
// of three.
kyxGpuSkinningResult encodeBuffer(const kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData,
                                  const std::uint16_t* vertexOrder, DeltaArray positionDeltas,
                                  DeltaArray normalDeltas, DeltaArray tangentDeltas, void* bufferData) {
  kyxGpuSkinningResult result = libraryState().initialisedBit();
  result |= nullBit(!bufferMetaData || !vertexOrder || !positionDeltas || !normalDeltas || !bufferData);
  if (result) return result;
  // As for the texture, the number of targets is taken from the metadata, so the delta arrays must
  // be at least that long; the null test above makes the read possible.
  return encodeMorphTargetBuffer(
      *bufferMetaData, vertexOrder,
      deltasOf(bufferMetaData->morphTargetCount, positionDeltas, normalDeltas, tangentDeltas), bufferData);
}

}  // namespace

extern "C" {

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVert(
    uint32_t maxTextureWidth, uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, uint32_t* meshVertToAffectedVert,
    kyxGpuSkinningMorphTargetTextureInfo* textureInfo) {
  // A null tangent array together with false selects two attribute kinds, so the null is not
  // reported as a fault.
  return mapVertices(maxTextureWidth, vertexCount, morphTargetCount, format, positionDeltas, normalDeltas, nullptr,
                     false, meshVertToAffectedVert, textureInfo);
}

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(
    uint32_t maxTextureWidth, uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, const float* const* tangentDeltas,
    uint32_t* meshVertToAffectedVert, kyxGpuSkinningMorphTargetTextureInfo* textureInfo) {
  // With true, a null tangentDeltas answers NullPointer and does not fall back to positions and
  // normals.
  return mapVertices(maxTextureWidth, vertexCount, morphTargetCount, format, positionDeltas, normalDeltas,
                     tangentDeltas, true, meshVertToAffectedVert, textureInfo);
}

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeTextureData(
    const kyxGpuSkinningMorphTargetTextureInfo* textureInfo, const uint32_t* meshVertToAffectedVert, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, void* textureData) {
  // The tangent choice should match the call that planned the map and the info, here the one
  // without tangents.
  return encodeTexture(textureInfo, meshVertToAffectedVert, format, positionDeltas, normalDeltas, nullptr, false,
                       textureData);
}

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeTextureDataWithTangents(
    const kyxGpuSkinningMorphTargetTextureInfo* textureInfo, const uint32_t* meshVertToAffectedVert, uint32_t format,
    const float* const* positionDeltas, const float* const* normalDeltas, const float* const* tangentDeltas,
    void* textureData) {
  // Goes with the planning call that has tangents; here too a null tangentDeltas is refused.
  return encodeTexture(textureInfo, meshVertToAffectedVert, format, positionDeltas, normalDeltas, tangentDeltas, true,
                       textureData);
}

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetGetBufferMetaData(
    uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format, const float* const* positionDeltas,
    const float* const* normalDeltas, const float* jointWeights, uint16_t* vertexOrder,
    kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData) {
  // The caller owns vertexOrder and keeps it after this call, since the encode call needs it
  // again.
  return describeBuffer(vertexCount, morphTargetCount, format, positionDeltas, normalDeltas, nullptr, false,
                        jointWeights, vertexOrder, bufferMetaData);
}

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetGetBufferMetaDataWithTangents(
    uint32_t vertexCount, uint32_t morphTargetCount, uint32_t format, const float* const* positionDeltas,
    const float* const* normalDeltas, const float* const* tangentDeltas, const float* jointWeights,
    uint16_t* vertexOrder, kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData) {
  // Differs from the call above only in the third attribute and in refusing a null tangentDeltas.
  return describeBuffer(vertexCount, morphTargetCount, format, positionDeltas, normalDeltas, tangentDeltas, true,
                        jointWeights, vertexOrder, bufferMetaData);
}

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeBufferData(
    const kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData, const uint16_t* vertexOrder,
    const float* const* positionDeltas, const float* const* normalDeltas, void* bufferData) {
  // The null tangent array limits the deltas to positions and normals, to go with metadata made
  // without tangents.
  return encodeBuffer(bufferMetaData, vertexOrder, positionDeltas, normalDeltas, nullptr, bufferData);
}

kyxGpuSkinningResult kyxGpuSkinning_MorphTargetEncodeBufferDataWithTangents(
    const kyxGpuSkinningMorphTargetBufferMetaData* bufferMetaData, const uint16_t* vertexOrder,
    const float* const* positionDeltas, const float* const* normalDeltas, const float* const* tangentDeltas,
    void* bufferData) {
  // tangentDeltas is passed on as it is, and deltasOf derives the number of attribute kinds from
  // it.
  return encodeBuffer(bufferMetaData, vertexOrder, positionDeltas, normalDeltas, tangentDeltas, bufferData);
}

}  // extern "C"
