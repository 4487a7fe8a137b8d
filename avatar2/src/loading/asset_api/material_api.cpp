/*
 * Reads material, skin and sub-mesh data from a primitive that the caller has already looked up,
 * and writes it into host memory. A call checks the host's pointers, finds the material or mesh,
 * usually through materialOf or meshOf, and then copies the answer out. Those two helpers log a
 * failed lookup and hand its code back through refused, which the caller returns unchanged.
 * Outputs that get a default value receive it before the lookup, so a later failure leaves that
 * default behind instead of stale host data. No state is kept between calls.
 */
#include "loading/asset_api/material_api.h"

#include <cstring>

#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "core/entry_frame.h"
#include "core/result_names.h"
#include "logger/logger.h"
#include "loading/asset_api/host_buffers.h"
#include "loading/asset_api/result_mapping.h"

// getMaterialTexture copies one struct over the other with memcpy, so their sizes must agree; a
// field added to one side only stops the build here.
static_assert(sizeof(kyxAvatar2MaterialTexture) == sizeof(asset::MaterialTexture));
// The host shares these struct layouts, so a change of size would break callers that are already
// built.
static_assert(sizeof(kyxAvatar2MaterialExtensionEntryMetaData) == 12);
static_assert(sizeof(kyxAvatar2JointInfo) == 68);
static_assert(sizeof(kyxAvatar2SubMesh) == 56);

namespace asset_api {
namespace {

// The material and skin functions answer NotFound for a missing primitive, while the sub-mesh
// functions answer BadParameter. Hosts can tell the two apart, so the helpers are not
// interchangeable.
kyxAvatar2Result primitiveNotFound(std::uint32_t id) {
  KYX_LOG(logger::Level::Error, "Could not find primitive for id [%u].", id);
  return kyxAvatar2Result_NotFound;
}

// The primitive's material, or null after the refusal for a missing primitive or material.
const asset::MaterialItem* materialOf(const Primitive* primitive, std::uint32_t id, kyxAvatar2Result& refused) {
  // refused is written only on the failing paths. Callers must test the returned pointer, not the
  // code, which they start as Success.
  if (primitive == nullptr) {
    refused = primitiveNotFound(id);
    return nullptr;
  }
  if (!primitive->material()) {
    KYX_LOG(logger::Level::Error, "Could not find primitive material for id [%u].", id);
    refused = kyxAvatar2Result_NotFound;
    return nullptr;
  }
  // A borrowed pointer: it adds no reference, so it must not be kept beyond the call that holds
  // the primitive.
  return primitive->material().get();
}

// The primitive's mesh, or null after the refusal the sub-mesh exports give.
std::shared_ptr<asset::GltfMeshItem> meshOf(const Primitive* primitive, std::uint32_t id,
                                            kyxAvatar2Result& refused) {
  if (primitive == nullptr) {
    KYX_LOG(logger::Level::Error, "Cannot find primitive with id %d", static_cast<int>(id));
    refused = kyxAvatar2Result_BadParameter;
    return nullptr;
  }
  // The shared pointer is returned whole, so the caller's copy keeps the mesh, and references into
  // its sub-mesh list, alive while they are read.
  auto mesh = primitive->mesh();
  if (!mesh) {
    KYX_LOG(logger::Level::Error, "Cannot find mesh with id %d", static_cast<int>(id));
    refused = kyxAvatar2Result_BadParameter;
  }
  return mesh;
}

// Reached when the index equals the count or exceeds it: with 3 sub-meshes, 0 to 2 are valid and 3
// is refused.
kyxAvatar2Result subMeshIndexOutOfRange(std::uint32_t index, std::size_t count) {
  KYX_LOG(logger::Level::Error, "subMeshIndex: %u is not less than the number of sub meshes: %zu", index, count);
  return kyxAvatar2Result_IndexOutOfRange;
}

}  // namespace

kyxAvatar2Result getMaterialTexture(const Primitive* primitive, std::uint32_t id, std::uint32_t index,
                                    kyxAvatar2MaterialTexture* materialTexture) {
  KYXA_REQUIRE("kyxAvatar2Primitive_GetMaterialTextureByIndex", materialTexture != nullptr);
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const asset::MaterialItem* material = materialOf(primitive, id, refused);
  if (material == nullptr) return refused;
  // The texture is read into a local first and copied out only on success, so a failed call leaves
  // the host's struct as it was.
  asset::MaterialTexture texture;
  const asset::AssetResult result = material->getTextureByIndex(index, texture);
  if (result.isOk()) std::memcpy(materialTexture, &texture, sizeof texture);
  return assetErrorToResult(result);
}

kyxAvatar2Result getMaterialName(const Primitive* primitive, std::uint32_t id, char* buffer,
                                 std::uint32_t bufferSize) {
  // Preparing the buffer before the lookup means that a missing primitive or material leaves an
  // empty, terminated string.
  if (const auto refused = prepareNameBuffer("kyxAvatar2Asset_GetPrimitiveMaterialName", buffer, bufferSize);
      refused != kyxAvatar2Result_Success)
    return refused;
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const asset::MaterialItem* material = materialOf(primitive, id, refused);
  return material == nullptr ? refused : copyName(material->name(), buffer, bufferSize);
}

kyxAvatar2Result getMaterialExtensionCount(const Primitive* primitive, std::uint32_t id,
                                           std::uint32_t* numExtensions) {
  KYXA_REQUIRE("kyxAvatar2Primitive_GetNumMaterialExtensions", numExtensions != nullptr);
  *numExtensions = 0;
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const asset::MaterialItem* material = materialOf(primitive, id, refused);
  if (material == nullptr) return refused;
  *numExtensions = material->getNumExtensions();
  return kyxAvatar2Result_Success;
}

// Works in two modes. With a buffer of at least 2 bytes it copies the name; with a null or smaller
// buffer it only reports the size needed. nameBufferSize carries the capacity in and a size out,
// and stays 0 when the lookup fails.
kyxAvatar2Result getMaterialExtensionName(const Primitive* primitive, std::uint32_t id, std::uint32_t extension,
                                          char* nameBuffer, std::uint32_t* nameBufferSize) {
  KYXA_REQUIRE("kyxAvatar2Primitive_GetMaterialExtensionName", nameBufferSize != nullptr);
  // The capacity must be saved before the next line clears the same variable.
  const std::uint32_t capacity = *nameBufferSize;
  *nameBufferSize = 0;
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const asset::MaterialItem* material = materialOf(primitive, id, refused);
  if (material == nullptr) return refused;
  // A capacity of 1 could hold only the terminator, so it counts as a size query and the buffer is
  // left untouched.
  if (nameBuffer != nullptr && capacity >= 2) {
    // The first and last bytes are terminated before the copy, so the buffer is already a valid
    // string if copyExtensionName writes nothing.
    nameBuffer[0] = '\0';
    nameBuffer[capacity - 1] = '\0';
    std::int32_t size = 0;
    // size starts at 0 and is handed to the host whatever the result, so a failed copy still
    // reports what copyExtensionName left in it.
    const asset::AssetResult result = material->copyExtensionName(extension, capacity, nameBuffer, size);
    *nameBufferSize = static_cast<std::uint32_t>(size);
    return assetErrorToResult(result);
  }
  // The index is checked before the length is read. The size then reported includes the
  // terminator: a 5-character name answers 6, which is enough for the copying call.
  if (!material->hasExtension(extension)) {
    KYX_LOG(logger::Level::Error, "Could not find a material extension at index [%u].", extension);
    return kyxAvatar2Result_NotFound;
  }
  *nameBufferSize = material->getExtensionNameLength(extension) + 1;
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result getMaterialExtensionEntryCount(const Primitive* primitive, std::uint32_t id,
                                                std::uint32_t extension, std::uint32_t* numEntries) {
  constexpr const char* kName = "kyxAvatar2Primitive_GetNumEntriesInMaterialExtensionByIndex";
  KYXA_REQUIRE(kName, numEntries != nullptr);
  *numEntries = 0;
  // Checked after the count is cleared, so the invalid id also leaves 0 entries behind.
  KYXA_REQUIRE(kName, id != kyxAvatar2PrimitiveId_Invalid);
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const asset::MaterialItem* material = materialOf(primitive, id, refused);
  if (material == nullptr) return refused;
  *numEntries = material->getNumEntries(extension);
  return kyxAvatar2Result_Success;
}

// metaData may be null, which turns the call into a test of whether the entry exists.
kyxAvatar2Result getMaterialExtensionEntryMetaData(const Primitive* primitive, std::uint32_t id,
                                                   std::uint32_t extension, std::uint32_t entry,
                                                   kyxAvatar2MaterialExtensionEntryMetaData* metaData) {
  // This default is set ahead of every check, so it is what the host sees after any refusal; the
  // sizes in it are 0.
  if (metaData != nullptr) *metaData = {0x7FFFFFFFu, 0, 0};
  KYXA_REQUIRE("kyxAvatar2Primitive_MaterialExtensionEntryMetaDataByIndex", id != kyxAvatar2PrimitiveId_Invalid);
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const asset::MaterialItem* material = materialOf(primitive, id, refused);
  if (material == nullptr) return refused;
  const auto found = material->getEntryMetaData(extension, entry);
  if (!found) {
    KYX_LOG(logger::Level::Error, "Could not find primitive material extension entry for id [%u].", id);
    return kyxAvatar2Result_NotFound;
  }
  if (metaData != nullptr) *metaData = {static_cast<std::uint32_t>(found->type), found->nameSize, found->dataSize};
  return kyxAvatar2Result_Success;
}

// Copies one entry's name and data together. Unlike getMaterialExtensionName it has no size query:
// both buffers must be present, and the name buffer needs at least 2 bytes.
kyxAvatar2Result copyMaterialExtensionEntry(const Primitive* primitive, std::uint32_t id, std::uint32_t extension,
                                            std::uint32_t entry, char* nameBuffer, std::uint32_t nameBufferSize,
                                            void* dataBuffer, std::uint32_t dataBufferSize) {
  constexpr const char* kName = "kyxAvatar2Primitive_MaterialExtensionEntryDataByIndex";
  if (const auto refused = prepareNameBuffer(kName, nameBuffer, nameBufferSize); refused != kyxAvatar2Result_Success)
    return refused;
  // The name buffer has been emptied by now, so a refused data buffer still leaves a terminated
  // name.
  KYXA_REQUIRE(kName, dataBuffer != nullptr);
  KYXA_REQUIRE(kName, dataBufferSize > 0);
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const asset::MaterialItem* material = materialOf(primitive, id, refused);
  if (material == nullptr) return refused;
  return assetErrorToResult(
      material->copyEntry(extension, entry, nameBuffer, nameBufferSize, dataBuffer, dataBufferSize));
}

kyxAvatar2Result getJointInfo(const Primitive* primitive, std::uint32_t id, kyxAvatar2JointInfo* buffer,
                              std::uint32_t bufferSize) {
  KYXA_REQUIRE("kyxAvatar2Primitive_GetJointInfo", buffer != nullptr);
  if (primitive == nullptr) return primitiveNotFound(id);
  // Not having a skin is answered as NotFound, the same code as a missing primitive; only the log
  // message tells them apart.
  if (!primitive->skin()) {
    KYX_LOG(logger::Level::Error, "Could not find primitive skin for id [%u]", id);
    return kyxAvatar2Result_NotFound;
  }
  // The buffer is not cleared or measured here; bufferSize goes on to copyJoints, whose result
  // decides the answer.
  return assetErrorToResult(primitive->skin()->copyJoints(buffer, bufferSize));
}

kyxAvatar2Result getSubMeshCount(const Primitive* primitive, std::uint32_t id, std::uint32_t* subMeshCount) {
  KYXA_REQUIRE("kyxAvatar2Primitive_GetSubMeshCount", subMeshCount != nullptr);
  *subMeshCount = 0;
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  // The count was cleared above, so a refusal here leaves the host with 0 sub-meshes.
  const auto mesh = meshOf(primitive, id, refused);
  if (!mesh) return refused;
  *subMeshCount = static_cast<std::uint32_t>(mesh->subMeshes().size());
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result getSubMesh(const Primitive* primitive, std::uint32_t id, std::uint32_t subMeshIndex,
                            kyxAvatar2SubMesh* submesh) {
  KYXA_REQUIRE("kyxAvatar2Primitive_GetSubMeshByIndex", submesh != nullptr);
  *submesh = {};
  kyxAvatar2Result refused = kyxAvatar2Result_Success;
  const auto mesh = meshOf(primitive, id, refused);
  if (!mesh) return refused;
  const auto& subMeshes = mesh->subMeshes();
  // Must come before the element is referenced, since operator[] does no range check. The host's
  // struct is all zeros at this point and stays so on refusal.
  if (subMeshIndex >= subMeshes.size()) return subMeshIndexOutOfRange(subMeshIndex, subMeshes.size());
  const gltf::SubMeshRecord& record = subMeshes[subMeshIndex];
  submesh->indexStart = record.indexStart;
  submesh->indexCount = record.indexCount;
  submesh->vertexStart = record.vertexStart;
  submesh->vertexCount = record.vertexCount;
  // The byte counts come from the host struct's arrays, so each array in the record must be at
  // least as large as its counterpart there.
  std::memcpy(submesh->minUVValues, record.minUV.data(), sizeof submesh->minUVValues);
  std::memcpy(submesh->maxUVValues, record.maxUV.data(), sizeof submesh->maxUVValues);
  std::memcpy(submesh->minValues, record.min.data(), sizeof submesh->minValues);
  std::memcpy(submesh->maxValues, record.max.data(), sizeof submesh->maxValues);
  return kyxAvatar2Result_Success;
}

// Does its own lookup instead of using meshOf, because a missing mesh is answered here with
// Unknown and a different message, not with BadParameter.
kyxAvatar2Result getSubMeshMaterialName(const Primitive* primitive, std::uint32_t id, std::uint32_t subMeshIndex,
                                        char* nameBuffer, std::uint32_t nameBufferSize) {
  if (const auto refused = prepareNameBuffer("kyxAvatar2Primitive_GetSubMeshMaterialName", nameBuffer, nameBufferSize);
      refused != kyxAvatar2Result_Success)
    return refused;
  if (primitive == nullptr) {
    KYX_LOG(logger::Level::Error, "Cannot find primitive with id %d", static_cast<int>(id));
    return kyxAvatar2Result_BadParameter;
  }
  const auto mesh = primitive->mesh();
  if (!mesh) {
    KYX_LOG(logger::Level::Error, "Cannot find submesh for primitive with id %d", static_cast<int>(id));
    return kyxAvatar2Result_Unknown;
  }
  const auto& subMeshes = mesh->subMeshes();
  if (subMeshIndex >= subMeshes.size()) return subMeshIndexOutOfRange(subMeshIndex, subMeshes.size());
  // A name that is too long is still delivered in part: the host gets the shortened string
  // together with BufferTooSmall.
  const kyxAvatar2Result copied = copyName(subMeshes[subMeshIndex].materialName, nameBuffer, nameBufferSize);
  if (copied != kyxAvatar2Result_Success) {
    // The result name is a string_view, which need not end in a terminator, so its length is
    // passed to the format explicitly.
    const std::string_view name = avatarSystem::toString(copied);
    KYX_LOG(logger::Level::Warn, "Unable to fully copy out subMeshMaterialName with result (%.*s)",
            static_cast<int>(name.size()), name.data());
  }
  return copied;
}

// Needs no primitive, as the kind is worked out from the characters alone. The flags are cleared
// first, so a null or empty name leaves 0.
kyxAvatar2Result deduceSubMeshKind(const char* data, std::size_t size, std::uint32_t* subMeshFlags) {
  // Both name exports come through here, so a refusal carries this name whichever of them was
  // called.
  constexpr const char* kName = "kyxAvatar2Asset_DeduceMaterialSubMeshFromNameView";
  KYXA_REQUIRE(kName, subMeshFlags != nullptr);
  *subMeshFlags = 0;
  const struct {
    const char* data;
    std::size_t size;
  } matName{data, size};
  KYXA_REQUIRE(kName, matName.data != nullptr);
  KYXA_REQUIRE(kName, matName.size > 0);
  *subMeshFlags = asset::deduceSubMeshTypeFromName(std::string_view(matName.data, matName.size));
  return kyxAvatar2Result_Success;
}

}  // namespace asset_api
