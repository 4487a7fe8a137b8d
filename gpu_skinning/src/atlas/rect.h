#pragma once

#include <cstdint>

namespace KYX::GpuSkinning {

// A rectangle of texels on a page; width or height 0 means nothing was placed.
struct Rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace KYX::GpuSkinning
