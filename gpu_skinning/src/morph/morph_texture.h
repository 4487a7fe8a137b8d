#pragma once

#include <cstdint>

#include "kyx_gpu_skinning.h"
#include "morph/morph_deltas.h"

namespace KYX::GpuSkinning {

// Maps every mesh vertex to its rank among the vertices some target moves
// (KYX_GPU_SKINNING_UNAFFECTED_VERTEX for the others) and plans the texture that
// holds their deltas. Arguments are checked by the caller; vertexCount is at most
// kMaxMorphVertices. InvalidArgument, with nothing written, when the texture's size
// does not fit 32 bits.
kyxGpuSkinningResult planMorphTargetTexture(std::uint32_t maxTextureWidth, std::uint32_t vertexCount,
                                            std::uint32_t format, const MorphDeltas& deltas,
                                            std::uint32_t* meshVertToAffectedVert,
                                            kyxGpuSkinningMorphTargetTextureInfo& info);

// Fills the planned texture with the deltas. BufferTooSmall, with nothing written,
// when the texels the record lays out reach past its textureDataSizeInBytes (as with
// a format other than the one planned); InvalidArgument when it has a zero width.
kyxGpuSkinningResult encodeMorphTargetTexture(const kyxGpuSkinningMorphTargetTextureInfo& info,
                                              const std::uint32_t* meshVertToAffectedVert, std::uint32_t format,
                                              const MorphDeltas& deltas, void* textureData);

}  // namespace KYX::GpuSkinning
