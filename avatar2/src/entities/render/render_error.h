#pragma once

#include <cstdint>
#include <expected>

namespace avatar::render {

enum class RenderErrorKind : std::uint32_t {
  IndexOutOfRange = 1,
  RenderStateNotFound = 2,
  NoSkin = 3,
  NoMorphTargets = 4,
  BufferTooSmall = 5,
};

// The failure of a render-state query; needed is the byte count a buffer must have
// (BufferTooSmall only).
struct RenderError {
  RenderErrorKind kind;
  std::uint32_t needed = 0;
};

using RenderResult = std::expected<void, RenderError>;

}  // namespace avatar::render
