/*
 * Packs blocks into one page using free rectangles that may overlap each other. An insert asks
 * findPosition for the best corner under the given rule, cuts each free rectangle the block
 * overlaps, then prunes those lying inside others. Placed blocks are also remembered, because the
 * contact rule scores a candidate by the edges it shares with them.
 */
#include "atlas/max_rects_bin.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace KYX::GpuSkinning {
namespace {

constexpr std::int32_t kWorstScore = std::numeric_limits<std::int32_t>::max();

// Length shared by two intervals, 0 when they are apart or only touch. For 0 to 5 and 3 to 9 it is
// 5 - 3 = 2.
std::int32_t commonLength(std::int32_t a1, std::int32_t a2, std::int32_t b1, std::int32_t b2) {
  if (a2 < b1 || b2 < a1) return 0;
  return std::min(a2, b2) - std::max(a1, b1);
}

// Edges may coincide, so two equal rectangles each count as inside the other.
bool inside(const Rect& a, const Rect& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
}

// Primary and secondary scores of a candidate of size (w, h) in free rectangle f,
// smaller better; for the contact rule the primary is the negated contact score.
struct Score {
  std::int64_t primary = kWorstScore;
  std::int64_t secondary = kWorstScore;
  bool betterThan(const Score& other) const {
    return primary < other.primary || (primary == other.primary && secondary < other.secondary);
  }
};

}  // namespace

MaxRectsBin::MaxRectsBin(std::int32_t width, std::int32_t height, bool allowRotation)
    : width_(width), height_(height), allowRotation_(allowRotation), free_{Rect{0, 0, width, height}} {}

// Adds up the block's edge length that lies against the page border or placed blocks. A 4 by 3
// block in the corner of a larger empty page scores 3 + 4 = 7. A block spanning the full width
// counts its height once, not twice.
std::int64_t MaxRectsBin::contactScore(const Rect& c) const {
  std::int64_t score = 0;
  if (c.x == 0 || c.x + c.width == width_) score += c.height;
  if (c.y == 0 || c.y + c.height == height_) score += c.width;
  for (const Rect& p : placed_) {
    if (p.x == c.x + c.width || p.x + p.width == c.x) score += commonLength(p.y, p.y + p.height, c.y, c.y + c.height);
    if (p.y == c.y + c.height || p.y + p.height == c.y) score += commonLength(p.x, p.x + p.width, c.x, c.x + c.width);
  }
  return score;
}

Rect MaxRectsBin::findPosition(std::int32_t w, std::int32_t h, Rule rule) const {
  if (static_cast<std::uint32_t>(rule) > static_cast<std::uint32_t>(Rule::ContactPoint)) return {};
  Rect best;
  // The contact rule starts at -1 (larger better), stored negated.
  Score bestScore = rule == Rule::ContactPoint ? Score{1, 0} : Score{};
  auto consider = [&](const Rect& f, std::int32_t width, std::int32_t height) {
    const Rect candidate{f.x, f.y, width, height};
    const std::int32_t dw = std::abs(f.width - width);
    const std::int32_t dh = std::abs(f.height - height);
    Score score;
    switch (rule) {
      case Rule::BestShortSideFit: score = {std::min(dw, dh), std::max(dw, dh)}; break;
      case Rule::BestLongSideFit: score = {std::max(dw, dh), std::min(dw, dh)}; break;
      case Rule::BestAreaFit:
        // The area is taken in 64 bits, as the product of two page sides can exceed 32. Turning
        // does not change it, so the shorter leftover decides between the two orientations.
        score = {static_cast<std::int64_t>(f.width) * f.height - static_cast<std::int64_t>(w) * h, std::min(dw, dh)};
        break;
      // Prefers the smallest far edge in y, then the smallest x.
      case Rule::BottomLeft: score = {static_cast<std::int64_t>(f.y) + height, f.x}; break;
      case Rule::ContactPoint: score = {-contactScore(candidate), 0}; break;
    }
    if (score.betterThan(bestScore)) {
      best = candidate;
      bestScore = score;
    }
  };
  for (const Rect& f : free_) {
    // Both orientations are scored when rotation is allowed, and on a tie the upright one stays
    // because it comes first.
    if (w <= f.width && h <= f.height) consider(f, w, h);
    if (allowRotation_ && h <= f.width && w <= f.height) consider(f, h, w);
  }
  return best;
}

// Replaces f by up to four pieces, each spanning its full width or height, so they may overlap.
// Placing 4 by 3 at the origin of a 10 by 10 rectangle leaves 10 by 7 from y 3 and 6 by 10 from x
// 4. The caller erases f when this returns true.
bool MaxRectsBin::cutFreeRectangle(const Rect& f, const Rect& r) {
  // Rectangles that merely share an edge do not overlap, and f is kept whole.
  if (r.x >= f.x + f.width || r.x + r.width <= f.x || r.y >= f.y + f.height || r.y + r.height <= f.y) return false;
  if (r.y > f.y) free_.push_back({f.x, f.y, f.width, r.y - f.y});
  if (r.y + r.height < f.y + f.height) {
    free_.push_back({f.x, r.y + r.height, f.width, f.y + f.height - (r.y + r.height)});
  }
  if (r.x > f.x) free_.push_back({f.x, f.y, r.x - f.x, f.height});
  if (r.x + r.width < f.x + f.width) free_.push_back({r.x + r.width, f.y, f.x + f.width - (r.x + r.width), f.height});
  return true;
}

void MaxRectsBin::prune() {
  for (std::size_t i = 0; i < free_.size(); ++i) {
    for (std::size_t j = i + 1; j < free_.size();) {
      if (inside(free_[i], free_[j])) {
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
        // At i = 0 this wraps the unsigned index, and the loop's ++i brings it back to 0.
        --i;  // the rectangle now at i starts a new inner loop
        break;
      }
      if (inside(free_[j], free_[i])) {
        free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        ++j;
      }
    }
  }
}

Rect MaxRectsBin::insert(std::int32_t w, std::int32_t h, Rule rule) {
  const Rect placed = findPosition(w, h, rule);
  if (placed.height == 0) return placed;
  // Only the rectangles present before the cut are visited. Pieces appended behind them already
  // avoid the block.
  std::size_t count = free_.size();
  for (std::size_t i = 0; i < count;) {
    // A copy, since cutFreeRectangle appends to free_ and could leave a reference dangling.
    const Rect f = free_[i];
    if (cutFreeRectangle(f, placed)) {
      free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
      --count;
    } else {
      ++i;
    }
  }
  prune();
  placed_.push_back(placed);
  return placed;
}

}  // namespace KYX::GpuSkinning
