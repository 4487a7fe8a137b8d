/*
 * Answers the vertex-buffer and primitive queries once the caller has looked the items up: it
 * checks the arguments, logs a missing item and copies data into the host's buffers. Two tables
 * drive the bulk of it, one row per vertex attribute and one per sub-mesh channel, so a single
 * routine serves each family and the row supplies the sizes, texts and functions that differ.
 * Strided copies settle the stride first, then check the buffer size, and only then write.
 * Sub-mesh channels are not stored per vertex; they are painted range by range over a default
 * value.
 */
#include "loading/asset_api/vertex_buffer_api.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "assets/gltf/gltf_vertex_buffer_item.h"
#include "core/entry_frame.h"
#include "logger/logger.h"
#include "loading/asset_api/host_buffers.h"
#include "loading/asset_api/result_mapping.h"

namespace asset_api {
namespace {

using asset::AssetResult;
using asset::VertexBufferItem;

// One row per vertex attribute. elementSize is in bytes and serves as both the default and the
// smallest stride, so it must agree with the type named in strideCondition and with what copy
// writes.
struct AttributeCopy {
  const char* exportName;
  std::uint32_t elementSize;
  const char* strideCondition;
  AssetResult (*copy)(const VertexBufferItem&, void*, std::uint32_t);
};

// These texts only reach the message for a refused stride; the comparison itself uses elementSize.
constexpr const char* kVector2 = "stride >= sizeof(kyxAvatar2Vector2f)";
constexpr const char* kVector3 = "stride >= sizeof(kyxAvatar2Vector3f)";
constexpr const char* kVector4 = "stride >= sizeof(kyxAvatar2Vector4f)";
constexpr const char* kVector4us = "stride >= sizeof(kyxAvatar2Vector4us)";

float* floats(void* buffer) { return static_cast<float*>(buffer); }

// The enumerator's number is the row index, so the rows must stay in the order of Attribute:
// TexCoord0 is 5 and picks the sixth row. Inserting an enumerator without its row shifts all later
// ones.
const AttributeCopy& attributeCopy(Attribute attribute) {
  static const AttributeCopy kCopies[] = {
      {"kyxAvatar2VertexBuffer_GetPositions", 12, kVector3,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) { return item.copyPositions(floats(out), stride); }},
      {"kyxAvatar2VertexBuffer_GetNormals", 12, kVector3,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) { return item.copyNormals(floats(out), stride); }},
      {"kyxAvatar2VertexBuffer_GetTangents", 16, kVector4,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) { return item.copyTangents(floats(out), stride); }},
      {"kyxAvatar2VertexBuffer_GetColors", 16, kVector4,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) { return item.copyColors(floats(out), stride); }},
      {"kyxAvatar2VertexBuffer_GetColorsORMT", 16, kVector4,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) {
         return item.copyColorsORMT(floats(out), stride);
       }},
      {"kyxAvatar2VertexBuffer_GetTexCoord0", 8, kVector2,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) { return item.copyTexCoord0(floats(out), stride); }},
      {"kyxAvatar2VertexBuffer_GetJointIndices", 8, kVector4us,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) {
         // The one attribute that is not made of floats: four 16-bit values, hence 8 bytes per
         // element.
         return item.copyJointIndices(static_cast<std::uint16_t*>(out), stride);
       }},
      {"kyxAvatar2VertexBuffer_GetJointWeights", 16, kVector4,
       [](const VertexBufferItem& item, void* out, std::uint32_t stride) {
         return item.copyJointWeights(floats(out), stride);
       }},
  };
  // No range check is made, so the argument has to be a declared enumerator.
  return kCopies[static_cast<int>(attribute)];
}

// One row per sub-mesh channel. defaultValue is what a vertex outside every sub-mesh keeps;
// isFloat selects the float or the integer fill. Values travel as double, which holds any 32-bit
// type and the largest float exactly.
struct ChannelSpec {
  const char* exportName;
  bool isFloat;
  double defaultValue;
  // The value of sub-mesh number index, of the given sub-mesh type.
  double (*value)(std::size_t index, std::uint32_t type);
};

// Gives a single-bit type its bit position plus one, keeping 0 for no type: 1 gives 1, 2 gives 2,
// 8 gives 4 and 256 gives 9. Zero is split off because its logarithm is minus infinity.
double typeLog(std::uint32_t type) { return type == 0 ? 0.0 : std::round(std::log2(double(type))) + 1.0; }

// Indexed by the enumerator's number like the attribute table, so the rows follow the order of
// SubMeshChannel, with each integer channel directly before its float twin.
const ChannelSpec& channelSpec(SubMeshChannel channel) {
  // Marks vertices without a sub-mesh in the float id channel, where the integer channel uses
  // 65535; 0 would not do, as it is the first sub-mesh's id.
  constexpr double kLargestFloat = std::numeric_limits<float>::max();
  static const ChannelSpec kChannels[] = {
      {"kyxAvatar2VertexBuffer_GetSubMeshIds", false, 65535, [](std::size_t index, std::uint32_t) { return double(index); }},
      {"kyxAvatar2VertexBuffer_GetSubMeshIdsFloat", true, kLargestFloat,
       [](std::size_t index, std::uint32_t) { return double(index); }},
      {"kyxAvatar2VertexBuffer_GetSubMeshTypes", false, 0, [](std::size_t, std::uint32_t type) { return double(type); }},
      {"kyxAvatar2VertexBuffer_GetSubMeshTypesFloat", true, 0,
       [](std::size_t, std::uint32_t type) { return double(type); }},
      {"kyxAvatar2VertexBuffer_GetSubMeshTypesLog", false, 0, [](std::size_t, std::uint32_t type) { return typeLog(type); }},
      {"kyxAvatar2VertexBuffer_GetSubMeshTypesLogFloat", true, 0,
       [](std::size_t, std::uint32_t type) { return typeLog(type); }},
      {"kyxAvatar2VertexBuffer_GetMaterialTypes", false, 1,
       [](std::size_t, std::uint32_t type) { return double(materialTypeOf(type)); }},
      {"kyxAvatar2VertexBuffer_GetMaterialTypesFloat", true, 1,
       [](std::size_t, std::uint32_t type) { return double(materialTypeOf(type)); }},
  };
  return kChannels[static_cast<int>(channel)];
}

// Writes one value to count vertices beginning at first. Both paths use 4-byte elements, which is
// why the caller can apply one stride rule to all channels.
AssetResult fill(const ChannelSpec& spec, const VertexBufferItem& vertexBuffer, double value, void* buffer,
                 std::uint32_t stride, std::uint32_t first, std::uint32_t count) {
  if (spec.isFloat) return vertexBuffer.fillFloat(static_cast<float>(value), floats(buffer), stride, first, count);
  // Keeps the low 16 bits: the default 65535 passes unchanged, while 65536 would become 0.
  const auto word = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu);
  return vertexBuffer.fillUInt(word, static_cast<std::uint32_t*>(buffer), stride, first, count);
}

// Accepts null so that the bounds functions can clear their outputs before checking them.
void zero(kyxAvatar2Vector3f* vector) {
  if (vector != nullptr) *vector = {0, 0, 0};
}

void put(kyxAvatar2Vector3f* vector, const std::array<float, 3>& value) { *vector = {value[0], value[1], value[2]}; }

}  // namespace

// Several types share one answer, so the mapping cannot be reversed: 2 and 4 both give 3. Only
// these exact values match; a combination such as 6 falls to the default 1, as does 0.
std::uint32_t materialTypeOf(std::uint32_t subMeshType) {
  switch (subMeshType) {
    case 2:
    case 4: return 3;
    case 8: return 4;
    case 32:
    case 64: return 2;
    case 256: return 5;
    default: return 1;
  }
}

// The pointer is checked before the count is cleared, because clearing writes through it. An
// unknown id therefore answers NotFound with a count of 0.
kyxAvatar2Result getVertexCount(const VertexBufferItem* vertexBuffer, std::uint32_t id, std::uint32_t* vertexCount) {
  KYXA_REQUIRE("kyxAvatar2VertexBuffer_GetVertexCount", vertexCount != nullptr);
  *vertexCount = 0;
  if (vertexBuffer == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find vertex buffer item for id [%u].", id);
    return kyxAvatar2Result_NotFound;
  }
  *vertexCount = vertexBuffer->vertexCount();
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result getVertexBufferBounds(const asset::GltfVertexBufferItem* vertexBuffer, std::uint32_t id,
                                       kyxAvatar2Vector3f* minPosition, kyxAvatar2Vector3f* maxPosition) {
  // Both outputs are cleared ahead of the checks, so if one pointer is null the other still
  // receives zeros, and a missing item leaves no stale bounds.
  zero(minPosition);
  zero(maxPosition);
  KYXA_REQUIRE("kyxAvatar2VertexBuffer_GetMinMaxPosition", minPosition != nullptr);
  KYXA_REQUIRE("kyxAvatar2VertexBuffer_GetMinMaxPosition", maxPosition != nullptr);
  if (vertexBuffer == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find vertex buffer item for id [%u].", id);
    return kyxAvatar2Result_NotFound;
  }
  put(minPosition, vertexBuffer->minPosition());
  put(maxPosition, vertexBuffer->maxPosition());
  return kyxAvatar2Result_Success;
}

// Serves two exports, so the name for the check messages comes in as an argument. Outputs are
// cleared first, as in getVertexBufferBounds.
kyxAvatar2Result getPrimitiveBounds(const char* exportName, Bounds bounds,
                                    const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t id,
                                    kyxAvatar2Vector3f* minPosition, kyxAvatar2Vector3f* maxPosition) {
  zero(minPosition);
  zero(maxPosition);
  KYXA_REQUIRE(exportName, minPosition != nullptr);
  KYXA_REQUIRE(exportName, maxPosition != nullptr);
  if (primitive == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find primitive for id [%u].", id);
    return kyxAvatar2Result_NotFound;
  }
  // Chosen once for both corners, so the minimum and maximum come from the same set of bounds.
  const bool skinned = bounds == Bounds::Skinned;
  put(minPosition, skinned ? primitive->skinnedBoundsMin() : primitive->boundsMin());
  put(maxPosition, skinned ? primitive->skinnedBoundsMax() : primitive->boundsMax());
  return kyxAvatar2Result_Success;
}

// Unlike the attribute copies, a null buffer is refused here and there is no stride to choose.
kyxAvatar2Result getIndexData(const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t id,
                              std::uint16_t* indexBuffer, std::uint32_t bufferSize) {
  constexpr const char* kName = "kyxAvatar2Primitive_GetIndexData";
  KYXA_REQUIRE(kName, indexBuffer != nullptr);
  if (primitive == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find primitive for id [%u].", id);
    return kyxAvatar2Result_NotFound;
  }
  // Element size and stride are both 2 bytes: the 16-bit indices are tightly packed. The check has
  // to come first because copyIndices is not told the buffer's size.
  if (const auto refused = checkStridedSize(kName, primitive->indexCount(), 2, 2, bufferSize);
      refused != kyxAvatar2Result_Success)
    return refused;
  return assetErrorToResult(primitive->copyIndices(indexBuffer));
}

// Shared by all eight attributes. The item is checked before the buffer and the stride, so an
// unknown id answers NotFound whatever the other arguments are.
kyxAvatar2Result copyAttribute(Attribute attribute, const VertexBufferItem* vertexBuffer, std::uint32_t id,
                               void* buffer, std::uint32_t bufferSize, std::uint32_t stride) {
  const AttributeCopy& spec = attributeCopy(attribute);
  if (vertexBuffer == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find vertex buffer for id [%u]", id);
    return kyxAvatar2Result_NotFound;
  }
  // With no buffer the item's own copy function decides the answer; stride and bufferSize are
  // ignored, and the element size stands in as a valid stride.
  if (buffer == nullptr) return assetErrorToResult(spec.copy(*vertexBuffer, nullptr, spec.elementSize));
  // Zero means tightly packed. It must be replaced before the comparison below, which would
  // otherwise refuse it.
  if (stride == 0) stride = spec.elementSize;
  if (stride < spec.elementSize) return avatarSystem::badParameter(spec.exportName, spec.strideCondition);
  // The copy function receives no buffer size, so this is the only place where bufferSize is
  // compared with the vertex count and stride.
  if (const auto refused =
          checkStridedSize(spec.exportName, vertexBuffer->vertexCount(), spec.elementSize, stride, bufferSize);
      refused != kyxAvatar2Result_Success)
    return refused;
  return assetErrorToResult(spec.copy(*vertexBuffer, buffer, stride));
}

// Derives one value per sub-mesh and spreads it over that sub-mesh's vertices. With 200 vertices
// and sub-meshes covering 0 to 99 and 100 to 149, the Ids channel holds 0, then 1, then 65535 for
// the last 50.
kyxAvatar2Result copySubMeshChannel(SubMeshChannel channel, const asset::GltfMeshPrimitiveItem* primitive,
                                    std::uint32_t primitiveId, const VertexBufferItem* vertexBuffer,
                                    std::uint32_t vertexBufferId, void* buffer, std::uint32_t bufferSize,
                                    std::uint32_t stride) {
  const ChannelSpec& spec = channelSpec(channel);
  if (vertexBuffer == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find vertex buffer for id [%u]", vertexBufferId);
    return kyxAvatar2Result_NotFound;
  }
  if (primitive == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find primitive for id [%u].", primitiveId);
    return kyxAvatar2Result_NotFound;
  }
  // A primitive whose mesh is gone has no sub-meshes: every vertex keeps the default.
  std::vector<double> values;
  const auto mesh = primitive->mesh();
  // A named empty list gives the reference below something to bind to until the function returns.
  const std::vector<asset::SubMesh> noSubMeshes;
  const auto& subMeshes = mesh ? mesh->subMeshes() : noSubMeshes;
  values.reserve(subMeshes.size());
  // values[k] belongs to subMeshes[k]; the painting loop at the end relies on this pairing.
  for (std::size_t k = 0; k < subMeshes.size(); ++k) values.push_back(spec.value(k, subMeshes[k].type));

  // A call without a buffer succeeds once both items are found, with no stride or size check.
  if (buffer == nullptr) return kyxAvatar2Result_Success;
  if (stride == 0) stride = 4;
  if (stride < 4)
    return avatarSystem::badParameter(spec.exportName,
                                      spec.isFloat ? "stride >= sizeof(float_t)" : "stride >= sizeof(uint32_t)");
  const std::uint32_t vertexCount = vertexBuffer->vertexCount();
  if (const auto refused = checkStridedSize(spec.exportName, vertexCount, 4, stride, bufferSize);
      refused != kyxAvatar2Result_Success)
    return refused;
  // The default goes over the whole buffer first, since the ranges need not cover every vertex.
  // Where ranges overlap, the later sub-mesh wins.
  fill(spec, *vertexBuffer, spec.defaultValue, buffer, stride, 0, vertexCount);
  // A range reaching past the vertices is refused by the fill and skipped whole.
  for (std::size_t k = 0; k < subMeshes.size(); ++k)
    fill(spec, *vertexBuffer, values[k], buffer, stride, subMeshes[k].vertexStart, subMeshes[k].vertexCount);
  return kyxAvatar2Result_Success;
}

}  // namespace asset_api
