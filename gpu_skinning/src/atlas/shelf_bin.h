#pragma once

#include <cstdint>
#include <vector>

#include "atlas/guillotine_bin.h"
#include "atlas/rect.h"

namespace KYX::GpuSkinning {

// One page packed in horizontal shelves. The space a shelf leaves unused when the
// next one opens goes to a waste map that later blocks try first.
class ShelfBin {
 public:
  enum class Rule : std::uint32_t {
    NextFit = 0,
    FirstFit = 1,
    BestAreaFit = 2,
    WorstAreaFit = 3,
    BestHeightFit = 4,
    BestWidthFit = 5,
    WorstWidthFit = 6,
  };

  ShelfBin(std::int32_t width, std::int32_t height, bool useWasteMap, bool allowRotation);

  // The placed rectangle, or the empty rectangle when the page cannot take the block.
  // A block that opens a shelf is laid with its long side horizontal.
  Rect insert(std::int32_t w, std::int32_t h, Rule rule);

  const GuillotineBin& wasteMap() const { return wasteMap_; }

 private:
  struct Shelf {
    std::int32_t currentX = 0;
    std::int32_t startY = 0;
    std::int32_t height = 0;
    std::vector<Rect> placed;
  };

  bool fits(const Shelf& shelf, std::int32_t w, std::int32_t h) const;
  void turnForShelf(const Shelf& shelf, std::int32_t& w, std::int32_t& h) const;
  Shelf* chooseShelf(std::int32_t& w, std::int32_t& h, Rule rule);
  Rect addToShelf(Shelf& shelf, std::int32_t w, std::int32_t h);
  void closeLastShelf();

  std::int32_t width_;
  std::int32_t height_;
  bool allowRotation_;
  bool useWasteMap_;
  std::int32_t currentY_ = 0;
  GuillotineBin wasteMap_;
  std::vector<Shelf> shelves_;
};

}  // namespace KYX::GpuSkinning
