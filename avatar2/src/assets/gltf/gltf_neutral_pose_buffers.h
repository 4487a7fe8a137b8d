#pragma once

#include <array>
#include <cstdint>

#include "assets/gltf/gltf_compact_elements.h"
#include "assets/gltf/gltf_compact_skinning_order.h"
#include "assets/gltf/gltf_model.h"

// The neutral-pose positions, normals and tangents of compact skinning: the stored
// glTF elements in vertex order, converted element by element into the compact
// format (they stay in the runtime's axes).
namespace avatar::asset {

struct NeutralPoseBuffer {
  CompactBufferMetaData metaData;
  CopyElement copyElement = nullptr;
  std::uint32_t sourceBytes = 0;  // bytes copyElement reads from one stored element
};

// 0 positions, 1 normals, 2 tangents.
using NeutralPoseBuffers = std::array<NeutralPoseBuffer, 3>;

void setupNeutralPoseBuffers(NeutralPoseBuffers& buffers, const gltf::Model& model,
                             const tinygltf::Primitive& primitive, std::uint32_t vertexCount);

::asset::AssetResult copyNeutralPose(const NeutralPoseBuffer& buffer, int attribute, const gltf::VertexOrder& order,
                                     const gltf::Model& model, const tinygltf::Primitive& primitive,
                                     const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                                     Float4& scale);

}  // namespace avatar::asset
