#pragma once

#include <cstdint>
#include <expected>

#include "core/facet.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace avatar::streaming {

enum class StreamingError : std::int32_t { Failed = 0 };
using StreamingResult = std::expected<void, StreamingError>;

kyxAvatar2Result toKyxAvatar2Result(const StreamingResult& result);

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
