#pragma once

#include <cstdint>
#include <expected>

#include "core/facet.h"
#include "sdk/asset_api/result_mapping.h"

namespace avatar::streaming {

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
};

class Streaming final : public IStreaming, public Facet<IStreaming> {
 public:
  StreamingResult preUpdate(float frameTime) override;
  StreamingResult postUpdate(float frameTime) override;
};

}  // namespace avatar::streaming
