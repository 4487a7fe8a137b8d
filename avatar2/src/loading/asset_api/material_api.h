/*
 * Declares the work behind the material, skin and sub-mesh exports, kept apart from lookup and the
 * export frame. Each function taking a primitive accepts null and turns it into a logged refusal,
 * so callers pass on a failed lookup as it is. The id beside it serves for messages and, in two of
 * the extension entry functions, for a check against the invalid id; it is not looked up again.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_AssetMaterial.h"

namespace asset {
// A forward declaration is enough because only pointers appear here, which spares includers the
// glTF headers.
class GltfMeshPrimitiveItem;
}

// What the material, skin and sub-mesh exports do once the primitive is looked up
// (null when the id names none).
namespace asset_api {

using Primitive = asset::GltfMeshPrimitiveItem;

kyxAvatar2Result getMaterialTexture(const Primitive* primitive, std::uint32_t id, std::uint32_t index,
                                    kyxAvatar2MaterialTexture* materialTexture);
kyxAvatar2Result getMaterialName(const Primitive* primitive, std::uint32_t id, char* buffer,
                                 std::uint32_t bufferSize);
kyxAvatar2Result getMaterialExtensionCount(const Primitive* primitive, std::uint32_t id,
                                           std::uint32_t* numExtensions);
// nameBufferSize is read as the capacity and overwritten, so it must be set again before each
// call.
kyxAvatar2Result getMaterialExtensionName(const Primitive* primitive, std::uint32_t id, std::uint32_t extension,
                                          char* nameBuffer, std::uint32_t* nameBufferSize);
kyxAvatar2Result getMaterialExtensionEntryCount(const Primitive* primitive, std::uint32_t id,
                                                std::uint32_t extension, std::uint32_t* numEntries);
// metaData is the one output here that may be null.
kyxAvatar2Result getMaterialExtensionEntryMetaData(const Primitive* primitive, std::uint32_t id,
                                                   std::uint32_t extension, std::uint32_t entry,
                                                   kyxAvatar2MaterialExtensionEntryMetaData* metaData);
kyxAvatar2Result copyMaterialExtensionEntry(const Primitive* primitive, std::uint32_t id, std::uint32_t extension,
                                            std::uint32_t entry, char* nameBuffer, std::uint32_t nameBufferSize,
                                            void* dataBuffer, std::uint32_t dataBufferSize);

kyxAvatar2Result getJointInfo(const Primitive* primitive, std::uint32_t id, kyxAvatar2JointInfo* buffer,
                              std::uint32_t bufferSize);
// Valid indices for the two functions below run from 0 to this count minus 1.
kyxAvatar2Result getSubMeshCount(const Primitive* primitive, std::uint32_t id, std::uint32_t* subMeshCount);
kyxAvatar2Result getSubMesh(const Primitive* primitive, std::uint32_t id, std::uint32_t subMeshIndex,
                            kyxAvatar2SubMesh* submesh);
kyxAvatar2Result getSubMeshMaterialName(const Primitive* primitive, std::uint32_t id, std::uint32_t subMeshIndex,
                                        char* nameBuffer, std::uint32_t nameBufferSize);

// The sub-mesh kind of a name, as the name-view export answers it.
kyxAvatar2Result deduceSubMeshKind(const char* data, std::size_t size, std::uint32_t* subMeshFlags);

}  // namespace asset_api
