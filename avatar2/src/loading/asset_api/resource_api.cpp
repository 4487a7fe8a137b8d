/*
 * Reads names, counts, info records, image bytes and mesh flags from resolved collections and
 * items. The functions share a pattern: check the arguments, put the output in a defined empty
 * state where they can, then report a null collection or item, and only then read. The order of
 * these checks differs between functions and decides which error a caller sees and whether the
 * output has been touched. Info records are filled in an internal struct and copied bytewise to
 * the public one, which ties their layouts together.
 */
#include "loading/asset_api/resource_api.h"

#include <cstring>

#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "core/entry_frame.h"
#include "logger/logger.h"
#include "loading/asset_api/host_buffers.h"
#include "loading/asset_api/result_mapping.h"
#include "assets/image_item.h"
#include "assets/item_collection.h"
#include "assets/mesh_primitive_item.h"

// The by-index functions memcpy the internal record over the public one, so the sizes must agree.
// Equal size does not prove equal field order: a field moved or retyped in one struct has to be
// changed in the other too.
static_assert(sizeof(kyxAvatar2PrimitiveInfo) == 44 && sizeof(asset::PrimitiveInfo) == 44);
static_assert(sizeof(kyxAvatar2ImageInfo) == 24 && sizeof(asset::ImageInfo) == 24);
static_assert(sizeof(kyxAvatar2LoadRequestInfo) == 32);

namespace asset_api {
namespace {

// Condition text handed to badParameter wherever the resource id is tested by hand.
constexpr const char* kValidResource = "id != kyxAvatar2ResourceId_Invalid";

// The caller picks the result because the exports differ: the name query answers BadParameter for
// an unknown resource, the counts and by-index queries NotFound.
kyxAvatar2Result collectionNotFound(kyxAvatar2ResourceId id, kyxAvatar2Result answer) {
  KYX_LOG(logger::Level::Error, "Cannot find collection for resource id %d", id);
  return answer;
}

// The count of a collection's container; NotFound without one, 0 while shutting down.
kyxAvatar2Result countItems(const char* exportName, const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                            std::type_index type, bool shuttingDown, std::int32_t* count) {
  KYXA_REQUIRE(exportName, count != nullptr);
  *count = 0;
  // An invalid id is refused even during shutdown, because this test comes before the shutdown
  // answer. By now the count is 0, so the failures below leave 0 behind.
  if (id == kyxAvatar2ResourceId_Invalid) return avatarSystem::badParameter(exportName, kValidResource);
  if (shuttingDown) return kyxAvatar2Result_Success;
  if (collection == nullptr) return collectionNotFound(id, kyxAvatar2Result_NotFound);
  // Containers are keyed by item type. A collection that has no container for the type gives
  // NotFound, whereas an existing but empty container gives Success with 0.
  const auto container = collection->findContainer(type);
  if (!container) return kyxAvatar2Result_NotFound;
  *count = static_cast<std::int32_t>(container->ids.size());
  return kyxAvatar2Result_Success;
}

// The checks the two by-index exports share; the record is zeroed when it exists.
template <class Record>
kyxAvatar2Result checkByIndex(const asset::ItemCollection* collection, kyxAvatar2ResourceId id, Record* output) {
  constexpr const char* kName = "getItemByIndex";
  // The id is tested before the output pointer, so an invalid id leaves the caller's record
  // untouched. From the memset on, a failure leaves it all zero.
  if (id == kyxAvatar2ResourceId_Invalid) return avatarSystem::badParameter(kName, kValidResource);
  KYXA_REQUIRE(kName, output != nullptr);
  std::memset(output, 0, sizeof *output);
  if (collection == nullptr) return collectionNotFound(id, kyxAvatar2Result_NotFound);
  return kyxAvatar2Result_Success;
}

}  // namespace

kyxAvatar2Result getResourceName(const asset::ItemCollection* collection, kyxAvatar2ResourceId id, char* buffer,
                                 std::uint32_t bufferSize) {
  constexpr const char* kName = "kyxAvatar2Asset_GetName";
  // The buffer is prepared before the id is looked at, so a buffer refusal takes precedence over
  // an invalid or unknown id.
  if (const auto refused = prepareNameBuffer(kName, buffer, bufferSize); refused != kyxAvatar2Result_Success)
    return refused;
  if (id == kyxAvatar2ResourceId_Invalid) return avatarSystem::badParameter(kName, kValidResource);
  if (collection == nullptr) return collectionNotFound(id, kyxAvatar2Result_BadParameter);
  return copyName(collection->name(), buffer, bufferSize);
}

kyxAvatar2Result getPrimitiveCount(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                                   bool shuttingDown, std::int32_t* count) {
  // The type passed here selects the container; everything else is shared with getImageCount.
  return countItems("kyxAvatar2Asset_GetPrimitiveCount", collection, id, typeid(asset::MeshPrimitiveItem),
                    shuttingDown, count);
}

kyxAvatar2Result getImageCount(const asset::ItemCollection* collection, kyxAvatar2ResourceId id, bool shuttingDown,
                               std::int32_t* count) {
  return countItems("kyxAvatar2Asset_GetImageCount", collection, id, typeid(asset::ImageItem), shuttingDown, count);
}

kyxAvatar2Result getPrimitiveByIndex(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                                     std::uint32_t index, kyxAvatar2PrimitiveInfo* output) {
  // Success here also guarantees a non-null collection, which the next statement dereferences.
  if (const auto refused = checkByIndex(collection, id, output); refused != kyxAvatar2Result_Success) return refused;
  // The cast gives null both for a missing item and for one of another type, so either case ends
  // in NotFound.
  const auto primitive =
      std::dynamic_pointer_cast<asset::MeshPrimitiveItem>(collection->getItem(typeid(asset::MeshPrimitiveItem), index));
  if (!primitive) return kyxAvatar2Result_NotFound;
  // Filling a local record first means a failed fillInfo cannot leave half-written data: the
  // caller keeps the zeros from checkByIndex.
  asset::PrimitiveInfo info{};
  const asset::AssetResult filled = primitive->fillInfo(info);
  if (filled.isOk()) std::memcpy(output, &info, sizeof info);
  return assetErrorToResult(filled);
}

kyxAvatar2Result getImageByIndex(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                                 std::uint32_t index, kyxAvatar2ImageInfo* output) {
  if (const auto refused = checkByIndex(collection, id, output); refused != kyxAvatar2Result_Success) return refused;
  // Images come from getImage rather than the typed getItem, but a null or differently typed
  // result ends in NotFound in the same way.
  const auto image = std::dynamic_pointer_cast<asset::ImageItem>(collection->getImage(index));
  if (!image) return kyxAvatar2Result_NotFound;
  asset::ImageInfo info{};
  const asset::AssetResult filled = image->getInfo(info);
  // Copies all 24 bytes, and only after success, as in getPrimitiveByIndex.
  if (filled.isOk()) std::memcpy(output, &info, sizeof info);
  return assetErrorToResult(filled);
}

kyxAvatar2Result getImageData(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                              std::uint32_t imageIndex, void* imageBuffer, std::uint32_t bufferSize) {
  constexpr const char* kName = "kyxAvatar2Asset_GetImageDataByIndex";
  const kyxAvatar2ResourceId resourceId = id;
  // Unlike the info queries, this one does not clear the output, so the buffer is unchanged by any
  // failure up to the copyData call.
  KYXA_REQUIRE(kName, resourceId != kyxAvatar2ResourceId_Invalid);
  KYXA_REQUIRE(kName, imageBuffer != nullptr);
  if (collection == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find image for resource id [%u].", static_cast<unsigned>(id));
    return kyxAvatar2Result_NotFound;
  }
  const auto image = std::dynamic_pointer_cast<asset::ImageItem>(collection->getImage(imageIndex));
  if (!image) {
    KYX_LOG(logger::Level::Error, "Could not find image data for resource id [%u] at image index [%u].",
            static_cast<unsigned>(id), imageIndex);
    return kyxAvatar2Result_NotFound;
  }
  // The size is not compared with the image here; copyData receives it and its result decides the
  // answer.
  return assetErrorToResult(image->copyData(imageBuffer, bufferSize));
}

// Works for any Item, since only its name is read. The buffer is prepared first, and an unknown id
// is answered with BadParameter, not NotFound.
kyxAvatar2Result getItemName(const asset::Item* item, std::uint32_t id, char* buffer, std::uint32_t bufferSize) {
  if (const auto refused = prepareNameBuffer("GetName", buffer, bufferSize); refused != kyxAvatar2Result_Success)
    return refused;
  if (item == nullptr) {
    KYX_LOG(logger::Level::Error, "Cannot find item with id %d", static_cast<int>(id));
    return kyxAvatar2Result_BadParameter;
  }
  return copyName(item->name(), buffer, bufferSize);
}

kyxAvatar2Result getMeshFlag(MeshFlag flag, const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t id,
                             std::uint32_t* value) {
  // One row per flag export, holding all that differs between them: the name and condition for
  // refusals, whether the id is tested, the message and level for a missing primitive, and the
  // getter. notFound is used as a format string with one int argument, so each text needs exactly
  // one %d.
  struct Spec {
    const char* exportName;
    const char* outputCondition;
    bool checksId;
    const char* notFound;
    logger::Level level;
    std::uint32_t (*read)(const asset::GltfMeshItem&);
  };
  // Rows must stay in the order of MeshFlag, because the enum value is the index: View is 2 and
  // picks the third row, Quality is 4 and picks the fifth. A new enumerator needs a row at the
  // same position. The lambdas capture nothing, which lets them convert to plain function
  // pointers.
  static const Spec kSpecs[] = {
      {"kyxAvatar2Asset_GetLodFlags", "lodFlags != nullptr", true, "Cannot find primitive for primitive id %d",
       logger::Level::Error, [](const asset::GltfMeshItem& mesh) { return mesh.lodFlags(); }},
      {"kyxAvatar2Asset_GetManifestationFlags", "manifestationFlags != nullptr", true,
       "Cannot find primitive with id %d", logger::Level::Error,
       [](const asset::GltfMeshItem& mesh) { return mesh.manifestationFlags(); }},
      {"kyxAvatar2Asset_GetViewFlags", "viewFlags != nullptr", true, "Cannot find primitive with id %d",
       logger::Level::Error, [](const asset::GltfMeshItem& mesh) { return mesh.viewFlags(); }},
      {"kyxAvatar2Asset_GetSubMeshInclusionFlags", "submeshInclusionFlags != nullptr", false,
       "Cannot find primitive with id %d", logger::Level::Critical,
       [](const asset::GltfMeshItem& mesh) { return mesh.subMeshInclusionFlags(); }},
      {"kyxAvatar2Asset_GetQuality", "quality != nullptr", false, "Cannot find primitive with id %d",
       logger::Level::Critical,
       [](const asset::GltfMeshItem& mesh) { return static_cast<std::uint32_t>(mesh.quality()); }},
  };
  const Spec& spec = kSpecs[static_cast<int>(flag)];
  if (value == nullptr) return avatarSystem::badParameter(spec.exportName, spec.outputCondition);
  *value = 0;
  // SubMeshInclusion and Quality skip this test, so for them an invalid id is caught only by the
  // null primitive below. The result is BadParameter either way, but they log it as Critical.
  if (spec.checksId && id == kyxAvatar2PrimitiveId_Invalid)
    return avatarSystem::badParameter(spec.exportName, "id != kyxAvatar2PrimitiveId_Invalid");
  if (primitive == nullptr) {
    KYX_LOG(spec.level, spec.notFound, static_cast<int>(id));
    return kyxAvatar2Result_BadParameter;
  }
  // A mesh that is gone leaves the value at 0.
  if (const auto mesh = primitive->mesh()) *value = spec.read(*mesh);
  return kyxAvatar2Result_Success;
}

}  // namespace asset_api
