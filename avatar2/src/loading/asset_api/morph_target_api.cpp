/*
 * Answers queries about one morph target buffer: a target's index from its name, the target count,
 * a target's name, and its position, normal or tangent deltas. A null buffer means the id was
 * unknown, which is logged and answered with NotFound; the id itself is used only in those
 * messages. Argument checks come first, then the item does the work and its AssetResult is mapped
 * to a public result.
 */
#include "loading/asset_api/morph_target_api.h"

#include "core/entry_frame.h"
#include "logger/logger.h"
#include "loading/asset_api/result_mapping.h"
#include "assets/morph_target_buffer_item.h"

namespace asset_api {
namespace {

// Bytes per delta, room for three 4-byte floats. It is the smallest explicit stride as well as the
// one used for a stride of 0.
constexpr std::uint32_t kDeltaSize = 12;

const char* deltaExportName(MorphDelta delta) {
  switch (delta) {
    case MorphDelta::Positions: return "kyxAvatar2MorphTarget_GetVertexPositions";
    case MorphDelta::Normals: return "kyxAvatar2MorphTarget_GetVertexNormals";
    case MorphDelta::Tangents: break;
  }
  return "kyxAvatar2MorphTarget_GetVertexTangents";
}

kyxAvatar2Result bufferNotFound(std::uint32_t id) {
  KYX_LOG(logger::Level::Error, "Could not find morph target buffer for id [%u].", id);
  return kyxAvatar2Result_NotFound;
}

kyxAvatar2Result targetNotFound(std::uint32_t id) {
  KYX_LOG(logger::Level::Error, "Could not find primitive's morph target from id [%u].", id);
  return kyxAvatar2Result_NotFound;
}

}  // namespace

// The index is written only on success, so the caller's variable keeps its old value after a
// failure. An empty name gives NotFound before the buffer is tested, whether or not the id is
// known.
kyxAvatar2Result findMorphTargetByName(const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                       const char* name, std::uint32_t* morphTargetIndex) {
  constexpr const char* kName = "kyxAvatar2MorphTarget_GetByName";
  KYXA_REQUIRE(kName, name != nullptr);
  KYXA_REQUIRE(kName, morphTargetIndex != nullptr);
  if (name[0] == '\0') {
    KYX_LOG(logger::Level::Error, "Could not find primitive's morph target from name.");
    return kyxAvatar2Result_NotFound;
  }
  if (buffer == nullptr) return targetNotFound(id);
  std::int32_t index = 0;
  const asset::AssetResult found = buffer->findMorphTargetByName(name, index);
  if (found.isOk()) *morphTargetIndex = static_cast<std::uint32_t>(index);
  return assetErrorToResult(found);
}

kyxAvatar2Result getMorphTargetCount(const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                     std::uint32_t* morphTargetCount) {
  KYXA_REQUIRE("kyxAvatar2VertexBuffer_GetMorphTargetCount", morphTargetCount != nullptr);
  *morphTargetCount = 0;
  // The count is already 0 here, so an unknown id still leaves a defined value.
  if (buffer == nullptr) return bufferNotFound(id);
  *morphTargetCount = buffer->targetCount();
  return kyxAvatar2Result_Success;
}

kyxAvatar2Result copyMorphDeltas(MorphDelta delta, const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                 std::uint32_t morphTargetIndex, void* destination, std::uint32_t size,
                                 std::uint32_t stride) {
  const std::uint32_t minStride = kDeltaSize;
  // 0 and anything from 12 up pass, while 1 to 11 are refused. A bad stride is reported ahead of
  // an unknown id.
  KYXA_REQUIRE(deltaExportName(delta), stride == 0 || stride >= minStride);
  if (buffer == nullptr) return bufferNotFound(id);
  if (stride == 0) stride = kDeltaSize;
  auto* out = static_cast<float*>(destination);
  // An index beyond the signed range reads as negative, which the item refuses.
  const auto target = static_cast<std::int32_t>(morphTargetIndex);
  switch (delta) {
    case MorphDelta::Positions: return assetErrorToResult(buffer->copyPositionDeltas(target, out, size, stride));
    case MorphDelta::Normals: return assetErrorToResult(buffer->copyNormalDeltas(target, out, size, stride));
    case MorphDelta::Tangents: break;
  }
  return assetErrorToResult(buffer->copyTangentDeltas(target, out, size, stride));
}

kyxAvatar2Result copyMorphTargetName(const asset::MorphTargetBufferItem* buffer, std::uint32_t id,
                                     std::uint32_t morphTargetIndex, char* nameBuffer, std::uint32_t nameBufferSize) {
  KYXA_REQUIRE("kyxAvatar2Asset_GetMorphTargetName", nameBuffer != nullptr);
  if (buffer == nullptr) return targetNotFound(id);
  std::size_t span = 0;
  // The signed cast leaves out 0 and sizes above 2147483647: nothing is written and the span stays
  // 0. Size 1 only gets the terminator, also with span 0. Size 16 clears bytes 0 and 15 and passes
  // a span of 16.
  if (static_cast<std::int32_t>(nameBufferSize) >= 1) {
    nameBuffer[0] = '\0';
    if (nameBufferSize >= 2) {
      nameBuffer[nameBufferSize - 1] = '\0';
      span = nameBufferSize;
    }
  }
  return assetErrorToResult(buffer->getMorphTargetName(morphTargetIndex, span, nameBuffer));
}

}  // namespace asset_api
