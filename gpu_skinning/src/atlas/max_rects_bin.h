#pragma once

#include <cstdint>
#include <vector>

#include "atlas/rect.h"

namespace KYX::GpuSkinning {

// One page that keeps every maximal free rectangle (they may overlap). A block goes
// to the best-scoring free rectangle's corner; the free rectangles it overlaps are
// cut and those inside others dropped.
class MaxRectsBin {
 public:
  enum class Rule : std::uint32_t {
    BestShortSideFit = 0,
    BestLongSideFit = 1,
    BestAreaFit = 2,
    BottomLeft = 3,
    ContactPoint = 4,
  };

  MaxRectsBin(std::int32_t width, std::int32_t height, bool allowRotation);

  // The placed rectangle, or the empty rectangle when no free rectangle holds it.
  Rect insert(std::int32_t w, std::int32_t h, Rule rule);

  const std::vector<Rect>& freeRectangles() const { return free_; }

 private:
  Rect findPosition(std::int32_t w, std::int32_t h, Rule rule) const;
  std::int64_t contactScore(const Rect& candidate) const;
  bool cutFreeRectangle(const Rect& freeRect, const Rect& placed);
  void prune();

  std::int32_t width_;
  std::int32_t height_;
  bool allowRotation_;
  std::vector<Rect> placed_;
  std::vector<Rect> free_;
};

}  // namespace KYX::GpuSkinning
