#pragma once

#include <cstdint>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_AssetCompactMesh.h"
#include "assets/vertex_buffer_item.h"

namespace asset {
class GltfMeshPrimitiveItem;
struct SubMesh;
}  // namespace asset

// What the compact mesh exports do once their items are looked up (null when the id
// names none).
namespace asset_api {

kyxAvatar2Result getCompactMeshMetaData(const asset::VertexBufferItem* vertexBuffer, std::uint32_t id,
                                        std::uint32_t attributes, kyxAvatar2CompactMeshAttributeMetaData* metaData,
                                        std::uint64_t metaDataSize, std::uint64_t* dataBufferSizeBytes);
// size: the bytes the host's buffer holds.
kyxAvatar2Result copyCompactMesh(const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t primitiveId,
                                 const asset::VertexBufferItem* vertexBuffer, std::uint32_t vertexBufferId,
                                 std::uint32_t attributes, void* data, std::uint64_t size);

// The material type of every vertex as ranges covering 0 to vertexCount: the
// sub-meshes' own ranges in order of their first vertex, the gaps of type 1 between
// them. Empty when a sub-mesh reaches past the vertices.
std::vector<asset::VertexRange> materialTypeRanges(const std::vector<asset::SubMesh>& subMeshes,
                                                   std::uint32_t vertexCount);

}  // namespace asset_api
