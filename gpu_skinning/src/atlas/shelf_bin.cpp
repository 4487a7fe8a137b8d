/*
 * Packs blocks side by side on horizontal shelves stacked down the page. An insert first tries the
 * waste map, if in use, then the existing shelves, and finally opens a new shelf below the last
 * one. Opening a shelf closes the one before it, which hands its unused space to the waste map.
 * Only the last shelf can still grow in height, and there is never a moment without one.
 */
#include "atlas/shelf_bin.h"

#include <algorithm>
#include <utility>

namespace KYX::GpuSkinning {

ShelfBin::ShelfBin(std::int32_t width, std::int32_t height, bool useWasteMap, bool allowRotation)
    : width_(width), height_(height), allowRotation_(allowRotation), useWasteMap_(useWasteMap),
      wasteMap_(width, height) {
  wasteMap_.freeRectangles().clear();  // only space handed over later is usable
  shelves_.push_back(Shelf{});
}

// The last shelf may grow to the bottom of the page, the others keep their height. On a page 100
// high, a last shelf starting at 30 takes blocks up to 70 high.
bool ShelfBin::fits(const Shelf& shelf, std::int32_t w, std::int32_t h) const {
  // In 64 bits: pages may be up to 2^31 - 1 texels wide.
  const bool last = &shelf == &shelves_.back();
  const std::int32_t available = last ? height_ - shelf.startY : shelf.height;
  const std::int64_t x = shelf.currentX;
  if (x + w <= width_ && h <= available) return true;
  return allowRotation_ && x + h <= width_ && w <= available;
}

// Picks the orientation for this shelf by swapping the caller's w and h. A 6 by 3 block on a shelf
// 8 high is stood up as 3 by 6, because its long side still fits under the shelf height.
void ShelfBin::turnForShelf(const Shelf& shelf, std::int32_t& w, std::int32_t& h) const {
  if (!allowRotation_) return;
  const std::int32_t room = width_ - shelf.currentX;
  if ((w > h && (w > room || w < shelf.height)) || (h > w && h > shelf.height && h <= room)) std::swap(w, h);
}

// w and h are references, so a turn made while scoring shelves is seen by the caller.
ShelfBin::Shelf* ShelfBin::chooseShelf(std::int32_t& w, std::int32_t& h, Rule rule) {
  if (rule == Rule::NextFit) return fits(shelves_.back(), w, h) ? &shelves_.back() : nullptr;
  if (rule == Rule::FirstFit) {
    for (Shelf& shelf : shelves_) {
      if (fits(shelf, w, h)) return &shelf;
    }
    return nullptr;
  }
  if (static_cast<std::uint32_t>(rule) > static_cast<std::uint32_t>(Rule::WorstWidthFit)) return nullptr;

  // Scored rules: smaller is better; the worst-fit rules negate their measure.
  Shelf* best = nullptr;
  std::int64_t bestScore = 0;
  for (Shelf& shelf : shelves_) {
    turnForShelf(shelf, w, h);
    if (!fits(shelf, w, h)) continue;
    const std::int32_t room = width_ - shelf.currentX;
    std::int64_t score = 0;
    switch (rule) {
      case Rule::BestAreaFit:
        // The block's own area is left out: it is the same for every shelf and would not change
        // the ranking.
        score = static_cast<std::uint32_t>(room) * static_cast<std::uint32_t>(shelf.height);
        break;
      case Rule::WorstAreaFit:
        score = -static_cast<std::int64_t>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(room) * static_cast<std::uint32_t>(shelf.height)));
        break;
      // A last shelf that would have to grow scores 0, the same as an exact height.
      case Rule::BestHeightFit: score = std::max(0, shelf.height - h); break;
      case Rule::BestWidthFit: score = room - w; break;
      default: score = -(static_cast<std::int64_t>(room) - w); break;  // WorstWidthFit
    }
    if (!best || score < bestScore) {
      best = &shelf;
      bestScore = score;
    }
  }
  return best;
}

Rect ShelfBin::addToShelf(Shelf& shelf, std::int32_t w, std::int32_t h) {
  turnForShelf(shelf, w, h);
  const Rect placed{shelf.currentX, shelf.startY, w, h};
  shelf.placed.push_back(placed);
  shelf.currentX += w;
  // Raises the height only on the last shelf, as fits holds blocks on earlier ones to the existing
  // height.
  shelf.height = std::max(shelf.height, h);
  return placed;
}

// Frees the strip beyond each block and the rest of the row. On a shelf 8 high, a 5 by 3 block
// gives back 5 by 5. Setting currentX to the page width then keeps further blocks off the shelf.
void ShelfBin::closeLastShelf() {
  Shelf& last = shelves_.back();
  auto& free = wasteMap_.freeRectangles();
  for (const Rect& r : last.placed) {
    if (last.height - r.height > 0) free.push_back({r.x, r.y + r.height, r.width, last.height - r.height});
  }
  last.placed.clear();
  if (width_ - last.currentX > 0) free.push_back({last.currentX, last.startY, width_ - last.currentX, last.height});
  last.currentX = width_;
  wasteMap_.merge();
}

Rect ShelfBin::insert(std::int32_t w, std::int32_t h, Rule rule) {
  if (useWasteMap_) {
    // The waste map tries both orientations, regardless of allowRotation_.
    const Rect fromWaste = wasteMap_.insert(w, h, true, GuillotineBin::FreeRectChoice::BestShortSideFit,
                                            GuillotineBin::SplitRule::MaximizeArea);
    if (fromWaste.height != 0) return fromWaste;
  }
  if (Shelf* shelf = chooseShelf(w, h, rule)) return addToShelf(*shelf, w, h);

  // Lays the block flat to keep the new shelf low: 30 by 80 opens a shelf 30 high if the page is
  // at least 80 wide.
  if (w < h && h <= width_) std::swap(w, h);
  const Shelf& last = shelves_.back();
  // Tested before the last shelf is closed, so a block that does not fit leaves the shelves open
  // as they were.
  if (std::int64_t{last.startY} + last.height + h > height_) return {};
  if (useWasteMap_) closeLastShelf();
  // back() is still the old shelf here, and its final height sets where the new one starts.
  currentY_ += shelves_.back().height;
  shelves_.push_back(Shelf{0, currentY_, h, {}});
  return addToShelf(shelves_.back(), w, h);
}

}  // namespace KYX::GpuSkinning
