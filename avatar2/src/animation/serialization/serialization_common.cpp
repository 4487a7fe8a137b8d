/*
 * Reads the type and version from an asset buffer's header and converts its stored transform
 * records to the math type.
 */
#include "animation/serialization/serialization_common.h"

#include <cstring>

#include "animation/animation_assets_generated.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {

bool readAssetHeader(const std::uint8_t* bytes, std::int32_t size, AssetHeader& header) {
  if (bytes == nullptr || size < 4 ||
      !flatbuffers::Verifier(bytes, static_cast<std::size_t>(size)).VerifyBuffer<fb::GenericAssetBuffer>(nullptr)) {
    KYX_LOG_AS(logger::Level::Error, "SerializationCommon", "Error verifying GenericAssetBuffer to fetch the header.");
    return false;
  }
  const fb::AssetHeader* stored = flatbuffers::GetRoot<fb::GenericAssetBuffer>(bytes)->header();
  header.assetType = stored->assetType();
  header.version = stored->version();
  // The header is already filled here, so after an unsupported type it holds the values read even
  // though the result is false.
  if (header.assetType == 0x9942 || header.assetType == kAssetTypeClip || header.assetType == 0x99E6) return true;
  KYX_LOG_AS(logger::Level::Error, "SerializationCommon", "Unsupported asset type.");
  return false;
}

math::Transform toTransform(const fb::TransformData* record) {
  fb::TransformData data;
  std::memcpy(static_cast<void*>(&data), static_cast<const void*>(record), sizeof data);
  math::Transform t;
  // glm::quat takes w first, while the vectors below take it last; the record supplies no w for
  // those, so 1 is filled in.
  t.rotation = glm::quat(data.rotationW(), data.rotationX(), data.rotationY(), data.rotationZ());
  t.translation = glm::vec4(data.translationX(), data.translationY(), data.translationZ(), 1.0f);
  t.scale = glm::vec4(data.scaleX(), data.scaleY(), data.scaleZ(), 1.0f);
  return t;
}

}  // namespace animation
