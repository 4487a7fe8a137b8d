/*
 * Exposes the material, skin and sub-mesh functions of asset_api as C exports. Each export taking
 * a primitive id goes through withPrimitive, which enters the frame with runEntry, looks the id up
 * and passes the primitive on. The two name exports use runEntry directly, since they read no
 * asset. Arguments are forwarded unchecked: null pointers, sizes and indices are judged in
 * asset_api, which also supplies the result codes.
 */
#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "core/entry_frame.h"
#include "kyxAvatar2/kyxAvatar2_AssetMaterial.h"
#include "loading/asset_api/item_roads.h"
#include "loading/asset_api/material_api.h"

using asset::GltfMeshPrimitiveItem;
using avatarSystem::Frame;
using avatarSystem::runEntry;

namespace {

// Runs work(primitive) in the export frame, with the primitive the id names (or null).
template <class Work>
kyxAvatar2Result withPrimitive(const char* name, kyxAvatar2PrimitiveId id, Work work) {
  // The temporary shared pointer lives until the return expression ends, so the raw pointer stays
  // valid throughout work but must not be stored. An unknown id, an item of another type and a
  // system shutting down all arrive as null.
  return runEntry(name, Frame::Init,
                  [&] { return work(asset_api::findItem<GltfMeshPrimitiveItem>(id).get()); });
}

}  // namespace

extern "C" {

// __func__ is taken outside the lambda in this and the other exports, because inside it would name
// the lambda's operator() and not the export.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMaterialTextureByIndex(
    kyxAvatar2PrimitiveId id, uint32_t index, kyxAvatar2MaterialTexture* materialTexture) {
  // Capturing by reference is sound because the work has finished by the time the export returns
  // its result.
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getMaterialTexture(primitive, id, index, materialTexture);
  });
}

// bufferSize counts the terminator, so 2 is the smallest size accepted and 8 holds a name of up to
// 7 characters.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_GetPrimitiveMaterialName(kyxAvatar2PrimitiveId id, char* buffer,
                                                                         uint32_t bufferSize) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getMaterialName(primitive, id, buffer, bufferSize);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetNumMaterialExtensions(kyxAvatar2PrimitiveId id,
                                                                             uint32_t* numExtensions) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getMaterialExtensionCount(primitive, id, numExtensions);
  });
}

// Meant to be called twice when the length is unknown: a null nameBuffer yields the size, and a
// second call with that capacity copies. A 9-character name answers 10 first, then fits exactly.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetMaterialExtensionName(kyxAvatar2PrimitiveId id,
                                                                             uint32_t extensionIndex,
                                                                             char* nameBuffer,
                                                                             uint32_t* nameBufferSize) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getMaterialExtensionName(primitive, id, extensionIndex, nameBuffer, nameBufferSize);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetNumEntriesInMaterialExtensionByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t* numEntries) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getMaterialExtensionEntryCount(primitive, id, extensionIndex, numEntries);
  });
}

// Passing a null metaData is allowed and only tells whether the entry exists.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_MaterialExtensionEntryMetaDataByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t entryIndex,
    kyxAvatar2MaterialExtensionEntryMetaData* metaData) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getMaterialExtensionEntryMetaData(primitive, id, extensionIndex, entryIndex, metaData);
  });
}

// Both buffers are mandatory, so a host that wants only the data must still supply a name buffer
// of at least 2 bytes.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_MaterialExtensionEntryDataByIndex(
    kyxAvatar2PrimitiveId id, uint32_t extensionIndex, uint32_t entryIndex, char* nameBuffer,
    uint32_t nameBufferSize, void* dataBuffer, uint32_t dataBufferSize) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::copyMaterialExtensionEntry(primitive, id, extensionIndex, entryIndex, nameBuffer, nameBufferSize,
                                                 dataBuffer, dataBufferSize);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetJointInfo(kyxAvatar2PrimitiveId id,
                                                                 kyxAvatar2JointInfo* buffer, uint32_t bufferSize) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getJointInfo(primitive, id, buffer, bufferSize);
  });
}

KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshCount(kyxAvatar2PrimitiveId id,
                                                                    uint32_t* subMeshCount) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getSubMeshCount(primitive, id, subMeshCount);
  });
}

// The struct is zeroed before the lookup, so after a failure the host finds empty ranges, not old
// values.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshByIndex(kyxAvatar2PrimitiveId id,
                                                                      uint32_t subMeshIndex,
                                                                      kyxAvatar2SubMesh* submesh) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getSubMesh(primitive, id, subMeshIndex, submesh);
  });
}

// On BufferTooSmall the buffer still holds the start of the name, terminated.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Primitive_GetSubMeshMaterialName(kyxAvatar2PrimitiveId id,
                                                                           uint32_t subMeshIndex, char* nameBuffer,
                                                                           uint32_t nameBufferSize) {
  return withPrimitive(__func__, id, [&](const GltfMeshPrimitiveItem* primitive) {
    return asset_api::getSubMeshMaterialName(primitive, id, subMeshIndex, nameBuffer, nameBufferSize);
  });
}

// Takes the flags first and the name second, the reverse of the view export below.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_DeduceMaterialSubMeshFromName(uint32_t* subMeshFlags,
                                                                              const char* materialName) {
  return runEntry(__func__, Frame::Init, [&] {
    // Building a string_view from a null pointer is undefined, so null becomes an empty view whose
    // data is null. deduceSubMeshKind then refuses it on the pointer, while "" has a valid pointer
    // and is refused on its size.
    const std::string_view name = materialName == nullptr ? std::string_view{} : std::string_view{materialName};
    return asset_api::deduceSubMeshKind(name.data(), name.size(), subMeshFlags);
  });
}

// The name comes with its own length and needs no terminator, so a host can pass part of a larger
// string.
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView(kyxAvatar2StringView matName,
                                                                                  uint32_t* subMeshFlags) {
  return runEntry(__func__, Frame::Init, [&] {
    return asset_api::deduceSubMeshKind(matName.data, static_cast<std::size_t>(matName.size), subMeshFlags);
  });
}

}  // extern "C"
