#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Asset.h"

namespace asset {
class GltfMeshItem;
class GltfMeshPrimitiveItem;
class Item;
class ItemCollection;
}  // namespace asset

// What the resource, primitive and image exports do once their collection or item is
// looked up (null when the id names none).
namespace asset_api {

// The per-mesh fields the flag exports read.
enum class MeshFlag { Lod, Manifestation, View, SubMeshInclusion, Quality };

kyxAvatar2Result getResourceName(const asset::ItemCollection* collection, kyxAvatar2ResourceId id, char* buffer,
                                 std::uint32_t bufferSize);
// shuttingDown: the counts answer Success with 0 without looking.
kyxAvatar2Result getPrimitiveCount(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                                   bool shuttingDown, std::int32_t* count);
kyxAvatar2Result getImageCount(const asset::ItemCollection* collection, kyxAvatar2ResourceId id, bool shuttingDown,
                               std::int32_t* count);
kyxAvatar2Result getPrimitiveByIndex(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                                     std::uint32_t index, kyxAvatar2PrimitiveInfo* output);
kyxAvatar2Result getImageByIndex(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                                 std::uint32_t index, kyxAvatar2ImageInfo* output);
kyxAvatar2Result getImageData(const asset::ItemCollection* collection, kyxAvatar2ResourceId id,
                              std::uint32_t imageIndex, void* imageBuffer, std::uint32_t bufferSize);
// The image and primitive name exports: any item's name.
kyxAvatar2Result getItemName(const asset::Item* item, std::uint32_t id, char* buffer, std::uint32_t bufferSize);
kyxAvatar2Result getMeshFlag(MeshFlag flag, const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t id,
                             std::uint32_t* value);

}  // namespace asset_api
