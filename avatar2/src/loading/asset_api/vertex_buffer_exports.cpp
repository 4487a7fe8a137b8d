/*
 * Forms the C entry points for reading vertex buffers and primitives. Each one passes its own name
 * and a lambda to runEntry; inside the lambda the ids are turned into items and the work goes to
 * the function of the same purpose in asset_api. Three local helpers carry the families that
 * differ by one enumerator: attributes, sub-mesh channels and primitive bounds. Ids are passed on
 * beside the items because a failed lookup arrives as null and the id is then needed for the log
 * message.
 */
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "assets/gltf/gltf_vertex_buffer_item.h"
#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_AssetVertexBuffer.h"
#include "loading/asset_api/item_roads.h"
#include "loading/asset_api/vertex_buffer_api.h"

using asset::GltfMeshPrimitiveItem;
using asset::GltfVertexBufferItem;
using asset::VertexBufferItem;
using asset_api::findItem;
using avatarSystem::Frame;
using avatarSystem::runEntry;

namespace {

// Takes the buffer as void*, so the typed pointer of each export is dropped here; the enumerator
// alone decides the element type written. An export must therefore pair its buffer type with the
// right Attribute.
kyxAvatar2Result copyAttribute(const char* name, asset_api::Attribute attribute, kyxAvatar2VertexBufferId id,
                               void* buffer, uint32_t bufferSize, uint32_t stride) {
  return runEntry(name, Frame::Init, [&] {
    // The object findItem returns lives until this whole statement ends, so the raw pointer from
    // get() can be used during the call but must not be kept.
    return asset_api::copyAttribute(attribute, findItem<VertexBufferItem>(id).get(), id, buffer, bufferSize, stride);
  });
}

// The primitive supplies the sub-mesh ranges and the vertex buffer the number of vertices, so both
// ids are looked up. If both are unknown, the vertex buffer is the one reported.
kyxAvatar2Result copyChannel(const char* name, asset_api::SubMeshChannel channel, kyxAvatar2PrimitiveId primitiveId,
                             kyxAvatar2VertexBufferId id, void* buffer, uint32_t bufferSize, uint32_t stride) {
  return runEntry(name, Frame::Init, [&] {
    return asset_api::copySubMeshChannel(channel, findItem<GltfMeshPrimitiveItem>(primitiveId).get(), primitiveId,
                                         findItem<VertexBufferItem>(id).get(), id, buffer, bufferSize, stride);
  });
}

// Uses name twice, for runEntry and for the argument checks, so that both speak of the export the
// host called.
kyxAvatar2Result primitiveBounds(const char* name, asset_api::Bounds bounds, kyxAvatar2PrimitiveId id,
                                 kyxAvatar2Vector3f* minPosition, kyxAvatar2Vector3f* maxPosition) {
  return runEntry(name, Frame::Init, [&] {
    return asset_api::getPrimitiveBounds(name, bounds, findItem<GltfMeshPrimitiveItem>(id).get(), id, minPosition,
                                         maxPosition);
  });
}

}  // namespace

extern "C" {

// An unknown id sets the count to 0 as well as answering NotFound, so the host never reads an old
// count after that failure.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetVertexCount(kyxAvatar2VertexBufferId id,
                                                                      uint32_t* vertexCount) {
  // __func__ is read here, outside the lambda; within the lambda it would name the lambda's call
  // operator instead of the export.
  return runEntry(__func__, Frame::Init, [&] {
    return asset_api::getVertexCount(findItem<VertexBufferItem>(id).get(), id, vertexCount);
  });
}

// Looks the id up as GltfVertexBufferItem, not the VertexBufferItem used by the other
// vertex-buffer exports, since the bounds are read through that type.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMinMaxPosition(kyxAvatar2VertexBufferId id,
                                                                         kyxAvatar2Vector3f* minPosition,
                                                                         kyxAvatar2Vector3f* maxPosition) {
  return runEntry(__func__, Frame::Init, [&] {
    return asset_api::getVertexBufferBounds(findItem<GltfVertexBufferItem>(id).get(), id, minPosition, maxPosition);
  });
}

// Reads the primitive's plain bounds. Both outputs are required, but either one that is not null
// is zeroed even when the call fails on the other.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMinMaxPosition(kyxAvatar2PrimitiveId id,
                                                                      kyxAvatar2Vector3f* minPosition,
                                                                      kyxAvatar2Vector3f* maxPosition) {
  return primitiveBounds(__func__, asset_api::Bounds::Plain, id, minPosition, maxPosition);
}

// Same checks and zeroing as the plain variant; only the pair of bounds read from the primitive
// differs.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSkinnedMinMaxPosition(kyxAvatar2PrimitiveId id,
                                                                             kyxAvatar2Vector3f* minPosition,
                                                                             kyxAvatar2Vector3f* maxPosition) {
  return primitiveBounds(__func__, asset_api::Bounds::Skinned, id, minPosition, maxPosition);
}

// bufferSize is in bytes, not indices: 300 indices of 2 bytes take 600. There is no query form
// with a null buffer.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetIndexData(kyxAvatar2PrimitiveId id, uint16_t* indexBuffer,
                                                                 uint32_t bufferSize) {
  return runEntry(__func__, Frame::Init, [&] {
    return asset_api::getIndexData(findItem<GltfMeshPrimitiveItem>(id).get(), id, indexBuffer, bufferSize);
  });
}

// Three floats per vertex, so stride 0 means 12 bytes. A stride of 16 suits a host that pads each
// vector; 8 is refused.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetPositions(kyxAvatar2VertexBufferId id,
                                                                    kyxAvatar2Vector3f* buffer, uint32_t bufferSize,
                                                                    uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::Positions, id, buffer, bufferSize, stride);
}

// Same 12-byte layout and stride rule as the positions.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetNormals(kyxAvatar2VertexBufferId id,
                                                                  kyxAvatar2Vector3f* buffer, uint32_t bufferSize,
                                                                  uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::Normals, id, buffer, bufferSize, stride);
}

// Four floats per vertex: a stride of 12, enough for positions and normals, is refused here
// because 16 is the least.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetTangents(kyxAvatar2VertexBufferId id,
                                                                   kyxAvatar2Vector4f* buffer, uint32_t bufferSize,
                                                                   uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::Tangents, id, buffer, bufferSize, stride);
}

// Colours are handed out as four floats, 16 bytes per vertex, whatever the host's own vertex
// format is.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetColors(kyxAvatar2VertexBufferId id,
                                                                 kyxAvatar2Vector4f* buffer, uint32_t bufferSize,
                                                                 uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::Colors, id, buffer, bufferSize, stride);
}

// Shares the layout of GetColors but goes through a separate copy function of the item, so the two
// can answer differently for the same buffer.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetColorsORMT(kyxAvatar2VertexBufferId id,
                                                                     kyxAvatar2Vector4f* buffer, uint32_t bufferSize,
                                                                     uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::ColorsOrmt, id, buffer, bufferSize, stride);
}

// Two floats per vertex, 8 bytes when the stride is 0.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetTexCoord0(kyxAvatar2VertexBufferId id,
                                                                    kyxAvatar2Vector2f* buffer, uint32_t bufferSize,
                                                                    uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::TexCoord0, id, buffer, bufferSize, stride);
}

// Four 16-bit integers per vertex, 8 bytes in all. This is the only attribute export whose buffer
// is not made of floats.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetJointIndices(kyxAvatar2VertexBufferId id,
                                                                       kyxAvatar2Vector4us* buffer,
                                                                       uint32_t bufferSize, uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::JointIndices, id, buffer, bufferSize, stride);
}

// Four floats, 16 bytes per vertex, twice the size of the joint indices; a stride of 8 that works
// for those is refused here.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetJointWeights(kyxAvatar2VertexBufferId id,
                                                                       kyxAvatar2Vector4f* buffer,
                                                                       uint32_t bufferSize, uint32_t stride) {
  return copyAttribute(__func__, asset_api::Attribute::JointWeights, id, buffer, bufferSize, stride);
}

// The id is the sub-mesh's position in the mesh's list, counted from 0. Vertices outside every
// sub-mesh hold 65535.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshIds(kyxAvatar2PrimitiveId primitiveId,
                                                                     kyxAvatar2VertexBufferId id, uint32_t* buffer,
                                                                     uint32_t bufferSize, uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::Ids, primitiveId, id, buffer, bufferSize, stride);
}

// Ids as floats. A vertex without a sub-mesh holds the largest finite float, not 65535, so a host
// must test for a different marker than in the integer form.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshIdsFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                          kyxAvatar2VertexBufferId id, float* buffer,
                                                                          uint32_t bufferSize, uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::IdsFloat, primitiveId, id, buffer, bufferSize, stride);
}

// Writes the low 16 bits of the sub-mesh type into 32-bit elements. 0 stands for a vertex outside
// every sub-mesh, but also for a sub-mesh whose type is 0.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypes(kyxAvatar2PrimitiveId primitiveId,
                                                                       kyxAvatar2VertexBufferId id, uint32_t* buffer,
                                                                       uint32_t bufferSize, uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::Types, primitiveId, id, buffer, bufferSize, stride);
}

// Here the type is not cut to 16 bits. A float holds single-bit types exactly; only values needing
// more than 24 significant bits are rounded.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypesFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                            kyxAvatar2VertexBufferId id,
                                                                            float* buffer, uint32_t bufferSize,
                                                                            uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::TypesFloat, primitiveId, id, buffer, bufferSize, stride);
}

// Packs single-bit types into small numbers: type 32 is written as 6 and type 256 as 9. Type 0 and
// uncovered vertices both give 0.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypesLog(kyxAvatar2PrimitiveId primitiveId,
                                                                          kyxAvatar2VertexBufferId id,
                                                                          uint32_t* buffer, uint32_t bufferSize,
                                                                          uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::TypesLog, primitiveId, id, buffer, bufferSize, stride);
}

// The logarithm is rounded before it becomes a float, so these are the same whole numbers as in
// the integer form.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetSubMeshTypesLogFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                               kyxAvatar2VertexBufferId id,
                                                                               float* buffer, uint32_t bufferSize,
                                                                               uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::TypesLogFloat, primitiveId, id, buffer, bufferSize, stride);
}

// Uncovered vertices get 1, the same answer materialTypeOf gives for a type it does not list, so
// the two cannot be told apart.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMaterialTypes(kyxAvatar2PrimitiveId primitiveId,
                                                                        kyxAvatar2VertexBufferId id,
                                                                        uint32_t* buffer, uint32_t bufferSize,
                                                                        uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::MaterialTypes, primitiveId, id, buffer, bufferSize, stride);
}

// The same 1 to 5 as floats, with 1 again as the default for uncovered vertices.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2VertexBuffer_GetMaterialTypesFloat(kyxAvatar2PrimitiveId primitiveId,
                                                                             kyxAvatar2VertexBufferId id,
                                                                             float* buffer, uint32_t bufferSize,
                                                                             uint32_t stride) {
  return copyChannel(__func__, asset_api::SubMeshChannel::MaterialTypesFloat, primitiveId, id, buffer, bufferSize,
                     stride);
}

}  // extern "C"
