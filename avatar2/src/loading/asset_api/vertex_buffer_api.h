#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_AssetVertexBuffer.h"

namespace asset {
class GltfMeshPrimitiveItem;
class GltfVertexBufferItem;
class VertexBufferItem;
}  // namespace asset

// What the vertex-buffer exports do once their items are looked up (null when the id
// names none): checks, messages and copies into the host's buffers.
namespace asset_api {

enum class Attribute { Positions, Normals, Tangents, Colors, ColorsOrmt, TexCoord0, JointIndices, JointWeights };

enum class SubMeshChannel {
  Ids,
  IdsFloat,
  Types,
  TypesFloat,
  TypesLog,
  TypesLogFloat,
  MaterialTypes,
  MaterialTypesFloat,
};

// Which side of a primitive's bounds an export reads.
enum class Bounds { Plain, Skinned };

kyxAvatar2Result getVertexCount(const asset::VertexBufferItem* vertexBuffer, std::uint32_t id,
                                std::uint32_t* vertexCount);
kyxAvatar2Result getVertexBufferBounds(const asset::GltfVertexBufferItem* vertexBuffer, std::uint32_t id,
                                       kyxAvatar2Vector3f* minPosition, kyxAvatar2Vector3f* maxPosition);
kyxAvatar2Result getPrimitiveBounds(const char* exportName, Bounds bounds,
                                    const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t id,
                                    kyxAvatar2Vector3f* minPosition, kyxAvatar2Vector3f* maxPosition);
kyxAvatar2Result getIndexData(const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t id,
                              std::uint16_t* indexBuffer, std::uint32_t bufferSize);
kyxAvatar2Result copyAttribute(Attribute attribute, const asset::VertexBufferItem* vertexBuffer, std::uint32_t id,
                               void* buffer, std::uint32_t bufferSize, std::uint32_t stride);
kyxAvatar2Result copySubMeshChannel(SubMeshChannel channel, const asset::GltfMeshPrimitiveItem* primitive,
                                    std::uint32_t primitiveId, const asset::VertexBufferItem* vertexBuffer,
                                    std::uint32_t vertexBufferId, void* buffer, std::uint32_t bufferSize,
                                    std::uint32_t stride);

// Material type 1 to 5 of a sub-mesh type: body and head 3, hair 4, eyes 2, facial 5,
// anything else 1.
std::uint32_t materialTypeOf(std::uint32_t subMeshType);

}  // namespace asset_api
