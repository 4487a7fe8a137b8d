#pragma once

#include <cstdint>

#include "atlas/max_rects_bin.h"
#include "atlas/rect.h"
#include "atlas/shelf_bin.h"

namespace KYX::GpuSkinning {

// For blocks that arrive one at a time: shelves with a waste map, first fit.
class RuntimeBinPackingPolicy {
 protected:
  using Bin = ShelfBin;
  static Bin makeBin(std::int32_t width, std::int32_t height) { return ShelfBin(width, height, true, false); }
  static Rect insertInto(Bin& bin, std::int32_t w, std::int32_t h) { return bin.insert(w, h, ShelfBin::Rule::FirstFit); }
};

// For packing done ahead of time: maximal rectangles, best short side fit.
class OfflineBinPackingPolicy {
 protected:
  using Bin = MaxRectsBin;
  static Bin makeBin(std::int32_t width, std::int32_t height) { return MaxRectsBin(width, height, false); }
  static Rect insertInto(Bin& bin, std::int32_t w, std::int32_t h) {
    return bin.insert(w, h, MaxRectsBin::Rule::BestShortSideFit);
  }
};

}  // namespace KYX::GpuSkinning
