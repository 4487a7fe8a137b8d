#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/facet.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "sdk/asset_api/result_mapping.h"
#include "sdk/asset_items/ItemContainer.h"
#include "sdk/streaming/skeleton_encoding.h"

namespace asset {
class ItemCollection;
}

namespace avatar::streaming {

class BitReader;
class BitWriter;

// The codes a status carries; 2 is not used. avatar::streaming::toKyxAvatar2Result
// (the shared result tables) answers the results of the same names.
enum class StreamingError : std::int32_t {
  DataNotAvailable = 0,
  BufferTooSmall = 1,
  InvalidData = 3,
  SkeletonMismatch = 4,
  DeserializationPending = 5,
};
using StreamingResult = std::expected<void, StreamingError>;

class IStreaming {
 public:
  virtual ~IStreaming() = default;
  // Stream clock and playbacks, before the entities animate.
  virtual StreamingResult preUpdate(float frameTime) = 0;
  // Recording capture, after render.
  virtual StreamingResult postUpdate(float frameTime) = 0;
  // Registers the skeleton encodings a collection carries, with its hierarchy, under the
  // collection's asset id, and likewise those of the collection its first original
  // item holds; an id registered before is skipped.
  virtual void registerCollection(const ::asset::ItemCollection& collection) = 0;
};

// The skeleton encodings of one collection and the hierarchy they encode.
struct SkeletonEncodings {
  ::asset::ItemList encodings;
  std::shared_ptr<::asset::Item> hierarchy;
};

class Streaming final : public IStreaming, public Facet<IStreaming> {
 public:
  StreamingResult preUpdate(float frameTime) override;
  StreamingResult postUpdate(float frameTime) override;
  void registerCollection(const ::asset::ItemCollection& collection) override;
  // Null for an asset id with nothing registered.
  const SkeletonEncodings* findEncodings(std::uint32_t assetId) const;

  // Quantisers of one value each. The reference is a translation's reference vector
  // (the zero vector for a scale); an unknown mode is logged and neither writes nor reads.
  static void packVector(BitWriter& writer, PackVector mode, const glm::vec4& vector, const glm::vec4& reference);
  static void unpackVector(BitReader& reader, PackVector mode, glm::vec4& out, const glm::vec4& reference);
  static void packQuaternion(BitWriter& writer, PackQuat mode, const glm::quat& rotation, const glm::vec4& twistAxis);
  static void unpackQuaternion(BitReader& reader, PackQuat mode, glm::quat& out, const glm::vec4& twistAxis);
  static void packFloats(BitWriter& writer, PackFloat mode, std::span<const float> run);
  static void unpackFloats(BitReader& reader, PackFloat mode, std::span<float> run);

 private:
  void registerEncodings(const ::asset::ItemCollection& collection);

  std::unordered_map<std::uint32_t, SkeletonEncodings> encodings_;
};

}  // namespace avatar::streaming
