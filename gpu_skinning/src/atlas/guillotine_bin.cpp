/*
 * Packs blocks into one page by keeping a list of free rectangles that do not overlap. An insert
 * scores the free rectangles, puts the block in the corner of the best one, replaces that
 * rectangle with the leftover pieces and may then merge neighbours. The list is the only state, so
 * callers that edit it through freeRectangles change what later inserts can use.
 */
#include "atlas/guillotine_bin.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace KYX::GpuSkinning {
namespace {

// A candidate must score strictly below this to be taken.
constexpr std::int32_t kWorstScore = std::numeric_limits<std::int32_t>::max();

// Signed 32-bit arithmetic that wraps instead of overflowing.
std::int32_t mul(std::int32_t a, std::int32_t b) {
  // Unsigned products wrap by definition: 65536 * 65536 gives 0 here.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
std::int32_t sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Lower is better, so the worst-fit choices negate their measure. A 4 by 5 block in a 10 by 6
// rectangle leaves 6 and 1: short side fit scores 1, long side fit 6 and area fit 60 - 20 = 40.
std::int32_t score(std::int32_t w, std::int32_t h, const Rect& f, GuillotineBin::FreeRectChoice choice) {
  using Choice = GuillotineBin::FreeRectChoice;
  const std::int32_t dw = std::abs(f.width - w);
  const std::int32_t dh = std::abs(f.height - h);
  switch (choice) {
    case Choice::BestAreaFit: return sub(mul(f.width, f.height), mul(w, h));
    case Choice::BestShortSideFit: return std::min(dw, dh);
    case Choice::BestLongSideFit: return std::max(dw, dh);
    case Choice::WorstAreaFit: return sub(mul(w, h), mul(f.width, f.height));
    case Choice::WorstShortSideFit: return -std::min(dw, dh);
    case Choice::WorstLongSideFit: return -std::max(dw, dh);
  }
  return kWorstScore;  // unknown choice: only exact fits place a block
}

// True gives the bottom piece the full width of f; false gives the right piece its full height.
// For 4 by 5 in 10 by 6, MaximizeArea compares 4 * 1 with 6 * 5 and answers true, leaving pieces
// of 10 by 1 and 6 by 5.
bool cutIsHorizontal(const Rect& f, const Rect& r, GuillotineBin::SplitRule split) {
  using Split = GuillotineBin::SplitRule;
  const std::int32_t lw = f.width - r.width;
  const std::int32_t lh = f.height - r.height;
  switch (split) {
    case Split::ShorterLeftoverAxis: return lw <= lh;
    case Split::LongerLeftoverAxis: return lw > lh;
    case Split::MinimizeArea: return mul(r.width, lh) > mul(lw, r.height);
    case Split::MaximizeArea: return mul(r.width, lh) <= mul(lw, r.height);
    case Split::ShorterAxis: return f.width <= f.height;
    case Split::LongerAxis: return f.width > f.height;
  }
  return true;
}

}  // namespace

void GuillotineBin::init(std::int32_t width, std::int32_t height) {
  free_.assign(1, Rect{0, 0, width, height});
}

Rect GuillotineBin::insert(std::int32_t w, std::int32_t h, bool mergeAfter, FreeRectChoice choice, SplitRule split) {
  if (free_.empty()) return {};
  Rect placed;
  std::size_t chosen = 0;
  std::int32_t best = kWorstScore;
  for (std::size_t i = 0; i < free_.size(); ++i) {
    const Rect& f = free_[i];
    // An exact fit ends the search whatever the scores so far, since it leaves no pieces behind.
    if (f.width == w && f.height == h) {
      placed = {f.x, f.y, w, h};
      chosen = i;
      break;
    }
    if (f.width == h && f.height == w) {
      placed = {f.x, f.y, h, w};
      chosen = i;
      break;
    }
    // The turned form is tried only when the upright one does not fit, so the two are never
    // compared within one rectangle. Equal scores keep the earlier rectangle.
    if (w <= f.width && h <= f.height) {
      const std::int32_t s = score(w, h, f, choice);
      if (s < best) {
        placed = {f.x, f.y, w, h};
        chosen = i;
        best = s;
      }
    } else if (h <= f.width && w <= f.height) {
      const std::int32_t s = score(h, w, f, choice);
      if (s < best) {
        placed = {f.x, f.y, h, w};
        chosen = i;
        best = s;
      }
    }
  }
  // The height is still 0 when no candidate was taken, and the free list is left as it was.
  if (placed.height == 0) return {};

  // A copy, because splitAround appends to free_ and may move its storage. The pieces go to the
  // end, so the index chosen still names the old rectangle when it is erased.
  const Rect freeRect = free_[chosen];
  splitAround(freeRect, placed, split);
  free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(chosen));
  if (mergeAfter) merge();
  return placed;
}

void GuillotineBin::splitAround(const Rect& f, const Rect& r, SplitRule split) {
  Rect bottom{f.x, f.y + r.height, 0, f.height - r.height};
  Rect right{f.x + r.width, f.y, f.width - r.width, 0};
  if (cutIsHorizontal(f, r, split)) {
    bottom.width = f.width;
    right.height = r.height;
  } else {
    bottom.width = r.width;
    right.height = f.height;
  }
  for (const Rect& piece : {bottom, right}) {
    // Pieces with no area are dropped, so an exact fit adds nothing to the list.
    if (piece.width >= 1 && piece.height >= 1) free_.push_back(piece);
  }
}

void GuillotineBin::merge() {
  for (std::size_t i = 0; i < free_.size(); ++i) {
    // After a join the next rectangle slides into place j, so j stays. Pairs already passed are
    // not looked at again, even if a has grown since.
    for (std::size_t j = i + 1; j < free_.size();) {
      Rect& a = free_[i];
      const Rect& b = free_[j];
      bool joined = false;
      if (a.width == b.width && a.x == b.x) {
        // Here b ends where a begins, so a takes over b's start: y 4, height 2 joined with y 1,
        // height 3 gives y 1, height 5.
        if (a.y == b.y + b.height) {
          a.y -= b.height;
          a.height += b.height;
          joined = true;
        } else if (a.y + a.height == b.y) {
          a.height += b.height;
          joined = true;
        }
      } else if (a.height == b.height && a.y == b.y) {
        if (a.x == b.x + b.width) {
          a.x -= b.width;
          a.width += b.width;
          joined = true;
        } else if (a.x + a.width == b.x) {
          a.width += b.width;
          joined = true;
        }
      }
      if (joined) {
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
}

}  // namespace KYX::GpuSkinning
