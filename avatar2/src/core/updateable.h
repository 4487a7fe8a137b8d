#pragma once

#include <cstdint>
#include <expected>

namespace avatar::updateable {

// The outcome of one service's per-frame step; the frame update ignores it.
using UpdateResult = std::expected<void, std::int32_t>;

class IUpdateable {
 public:
  virtual ~IUpdateable() = default;
  // frameTime: seconds elapsed since the previous update.
  virtual UpdateResult update(float frameTime) = 0;
};

}  // namespace avatar::updateable
