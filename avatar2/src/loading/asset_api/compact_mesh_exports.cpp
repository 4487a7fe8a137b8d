#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_AssetCompactMesh.h"
#include "loading/asset_api/compact_mesh_api.h"
#include "loading/asset_api/item_roads.h"

using asset::GltfMeshPrimitiveItem;
using asset::VertexBufferItem;
using asset_api::findItem;
using avatarSystem::Frame;
using avatarSystem::runEntry;

extern "C" {

KYXAVATAR2_API kyxAvatar2Result kyxCompactMeshData_GetMetaData(kyxAvatar2VertexBufferId vertexBufferId,
                                                               kyxAvatar2CompactMeshAttributes attributes,
                                                               kyxAvatar2CompactMeshAttributeMetaData* metaData,
                                                               uint64_t metaDataSize, uint64_t* dataBufferSizeBytes) {
  return runEntry(__func__, Frame::Init, [&] {
    return asset_api::getCompactMeshMetaData(findItem<VertexBufferItem>(vertexBufferId).get(), vertexBufferId,
                                             attributes, metaData, metaDataSize, dataBufferSizeBytes);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxCompactMeshData_CopyBuffer(kyxAvatar2PrimitiveId primitiveId,
                                                              kyxAvatar2VertexBufferId vertexBufferId,
                                                              kyxAvatar2CompactMeshAttributes attributes,
                                                              kyxAvatar2DataBuffer dataBuffer) {
  return runEntry(__func__, Frame::Init, [&] {
    // Both lookups come first: an unknown id wins over a bad argument. The buffer holds
    // capacity bytes; its size field (characters written) means nothing here.
    const auto vertexBuffer = findItem<VertexBufferItem>(vertexBufferId);
    const auto primitive = findItem<GltfMeshPrimitiveItem>(primitiveId);
    return asset_api::copyCompactMesh(primitive.get(), primitiveId, vertexBuffer.get(), vertexBufferId, attributes,
                                      dataBuffer.data, dataBuffer.capacity);
  });
}

}  // extern "C"
