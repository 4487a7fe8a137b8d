#pragma once

#include <cstdint>
#include <vector>

#include "atlas/rect.h"

namespace KYX::GpuSkinning {

// Free rectangles of one page; a block takes one of them and the rest of it is cut
// into at most two free rectangles with one straight cut.
class GuillotineBin {
 public:
  enum class FreeRectChoice : std::uint32_t {
    BestAreaFit = 0,
    BestShortSideFit = 1,
    BestLongSideFit = 2,
    WorstAreaFit = 3,
    WorstShortSideFit = 4,
    WorstLongSideFit = 5,
  };
  enum class SplitRule : std::uint32_t {
    ShorterLeftoverAxis = 0,
    LongerLeftoverAxis = 1,
    MinimizeArea = 2,
    MaximizeArea = 3,
    ShorterAxis = 4,
    LongerAxis = 5,
  };

  GuillotineBin(std::int32_t width, std::int32_t height) { init(width, height); }

  // The free list becomes the whole page.
  void init(std::int32_t width, std::int32_t height);

  // The placed rectangle (possibly turned: width h, height w), or the empty rectangle.
  // Choice and split values outside the enumerations are accepted (see the .cpp).
  Rect insert(std::int32_t w, std::int32_t h, bool merge, FreeRectChoice choice, SplitRule split);

  // One pass that joins free rectangles sharing a whole edge.
  void merge();

  std::vector<Rect>& freeRectangles() { return free_; }
  const std::vector<Rect>& freeRectangles() const { return free_; }

 private:
  void splitAround(const Rect& freeRect, const Rect& placed, SplitRule split);

  std::vector<Rect> free_;
};

}  // namespace KYX::GpuSkinning
