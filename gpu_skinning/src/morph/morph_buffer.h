#pragma once

#include <cstdint>

#include "kyx_gpu_skinning.h"
#include "morph/morph_deltas.h"

namespace KYX::GpuSkinning {

// Orders the vertices (affected ones first, each half by weight class, each group
// ascending) and fills the buffer record. Arguments are checked by the caller;
// vertexCount is at most kMaxMorphVertices. InvalidArgument, with nothing written,
// when the buffer's size does not fit 32 bits.
kyxGpuSkinningResult describeMorphTargetBuffer(std::uint32_t vertexCount, std::uint32_t format,
                                               const MorphDeltas& deltas, const float* jointWeights,
                                               std::uint16_t* vertexOrder,
                                               kyxGpuSkinningMorphTargetBufferMetaData& metaData);

// Writes the planes of the buffer: per target and attribute, one element per
// affected vertex in vertex order. BufferTooSmall, with nothing written, when the
// planes would reach past the record's bufferDataSizeInBytes (as when tangents are
// given for a buffer described without them).
kyxGpuSkinningResult encodeMorphTargetBuffer(const kyxGpuSkinningMorphTargetBufferMetaData& metaData,
                                             const std::uint16_t* vertexOrder, const MorphDeltas& deltas,
                                             void* bufferData);

}  // namespace KYX::GpuSkinning
