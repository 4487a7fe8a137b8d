/*
 * Fills a list with boxes of free space in a scene, each with a centre to serve as its probe
 * position. generate runs the stages on one list: subdivideScene halves a root box recursively,
 * growBoxes merges nearby boxes, and placeOnFloor moves centres relative to the floor or drops
 * boxes. Merging resets a centre to the middle of the box, so the floor stage has to follow it.
 * The list ends up sorted by falling volume.
 */
#include "mesh_simplification/regions/map_region_generator.h"

#include <algorithm>
#include <cmath>

#include "mesh_simplification/regions/scene_rays.h"

namespace kyxa::math {
namespace {

struct Subdivision {
  const SceneGeometry& scene;
  float spacing, size;
  std::uint64_t maxDepth;
  std::uint8_t mode;
  MapRegionGenerator::BoxList& boxes;

  bool isFree(Vec4 min, Vec4 max) const { return !scene.overlapsBox(boxOf(min, max)); }

  static float lane(Vec4 v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }
  static void setLane(Vec4& v, int a, float value) { (a == 0 ? v.x : (a == 1 ? v.y : v.z)) = value; }

  void halves(Vec4 min, Vec4 max, int axis, Vec4 (&lower)[2], Vec4 (&upper)[2]) const {
    const float mid = (lane(min, axis) + lane(max, axis)) * 0.5f;
    lower[0] = min;
    lower[1] = max;
    setLane(lower[1], axis, mid);
    upper[0] = min;
    upper[1] = max;
    setLane(upper[0], axis, mid);
  }

  // Recurses with run: a free half becomes a box, and an occupied one is split again one level
  // deeper.
  void appendOrSplit(const Vec4 (&half)[2], bool free, std::uint64_t depth) {
    if (free)
      MapRegionGenerator::appendBox(boxes, half[0], half[1]);
    else
      run(half[0], half[1], depth + 1);
  }

  void run(Vec4 min, Vec4 max, std::uint64_t depth) {
    if (depth > maxDepth) {
      MapRegionGenerator::appendBox(boxes, min, max);
      return;
    }
    const Vec4 e = max - min;
    int longAxis = 0;
    for (int a = 1; a < 3; ++a)
      if (lane(e, a) > lane(e, longAxis)) longAxis = a;
    // Dropped only when both limits are undercut: with spacing 1 and size 4, a box of 0.5 x 2 x 3
    // ends here, while 0.5 x 2 x 8 is split further.
    if (std::min({e.x, e.y, e.z}) < spacing && lane(e, longAxis) < size) return;
    Vec4 lower[2], upper[2];
    // Mode 1 tries all three axes and takes the one whose free halves hold the most volume; on a
    // tie the lower axis stays chosen.
    if (mode == 1) {
      int chosen = -1;
      float best = 0;
      bool lowerFree[3], upperFree[3];
      for (int a = 0; a < 3; ++a) {
        halves(min, max, a, lower, upper);
        lowerFree[a] = isFree(lower[0], lower[1]);
        upperFree[a] = isFree(upper[0], upper[1]);
        const float volume = (lowerFree[a] ? volumeOf(lower[0], lower[1]) : 0.0f) +
                             (upperFree[a] ? volumeOf(upper[0], upper[1]) : 0.0f);
        if (volume > best) {
          best = volume;
          chosen = a;
        }
      }
      // No half was free along any axis, so both halves of the longest axis are known to be
      // occupied and go straight into run without another test.
      if (chosen < 0) {
        halves(min, max, longAxis, lower, upper);
        run(lower[0], lower[1], depth + 1);
        run(upper[0], upper[1], depth + 1);
        return;
      }
      // Computed again because lower and upper still hold the halves of the last axis tried.
      halves(min, max, chosen, lower, upper);
      appendOrSplit(lower, lowerFree[chosen], depth);
      appendOrSplit(upper, upperFree[chosen], depth);
      return;
    }
    halves(min, max, longAxis, lower, upper);
    const bool lf = isFree(lower[0], lower[1]), uf = isFree(upper[0], upper[1]);
    appendOrSplit(lower, lf, depth);
    appendOrSplit(upper, uf, depth);
  }
};

Vec4 downOf(const MapRegionGenerator::Parameters& p) { return unit({p.down[0], p.down[1], p.down[2], 0}); }

void sortByVolume(MapRegionGenerator::BoxList& boxes) {
  std::sort(boxes.begin(), boxes.end(), [](const MapRegionBox& a, const MapRegionBox& b) {
    return volumeOf(a.min, a.max) > volumeOf(b.min, b.max);
  });
}

// The last box takes place i, so a loop that removes while walking must go from the back: the box
// moved in has then been visited already.
void removeAt(MapRegionGenerator::BoxList& boxes, std::size_t i) {
  boxes[i] = boxes.back();
  boxes.pop_back();
}

bool inside(Vec4 p, const MapRegionBox& b) {
  return b.min.x <= p.x && p.x <= b.max.x && b.min.y <= p.y && p.y <= b.max.y && b.min.z <= p.z &&
         p.z <= b.max.z && b.min.w <= p.w && p.w <= b.max.w;
}

}  // namespace

void MapRegionGenerator::appendBox(BoxList& boxes, Vec4 min, Vec4 max) {
  boxes.push_back({min, max, (min + max) * 0.5f});
}

void MapRegionGenerator::subdivideScene(const Parameters& p, const SceneGeometry& scene, BoxList& boxes) {
  BVH::Box bounds;
  if (!scene.available() || !scene.bounds(scene.user, bounds)) return;
  const Vec4 sceneMin{bounds.minimum[0], bounds.minimum[1], bounds.minimum[2], 0};
  const Vec4 sceneMax{bounds.maximum[0], bounds.maximum[1], bounds.maximum[2], 0};
  if (!(sceneMin.x < sceneMax.x && sceneMin.y < sceneMax.y && sceneMin.z < sceneMax.z)) return;
  const float s = std::max(p.minRegionSize, 0.0f), S = std::max(s, p.maxRegionSize);
  const Vec4 o = downOf(p) * p.listenerHeight, m{s, s, s, 0};
  // Besides the margin, the root box takes in the scene bounds shifted by listenerHeight against
  // the down direction, so that there is room above the topmost surface.
  const Vec4 lower = minimum(minimum(sceneMin - m, sceneMin - o), sceneMax - o);
  const Vec4 upper = maximum(maximum(sceneMax + m, sceneMin - o), sceneMax - o);
  Vec4 rootMin, rootMax;
  for (int a = 0; a < 3; ++a) {
    const float lo = Subdivision::lane(lower, a), hi = Subdivision::lane(upper, a);
    // The lower bound keeps log2 finite when the extent is tiny against S.
    const float v = std::max((hi - lo) / S, 1.17549435e-38f);
    // The smallest power-of-two multiple of S that covers the extent. For S = 4 and an axis from
    // -3 to 7 the ratio is 2.5, the grid 16 and the root runs from -16 to 16, so repeated halving
    // arrives at cells of size 4.
    const float grid = S * std::exp2(std::ceil(std::log2(v)));
    Subdivision::setLane(rootMin, a, std::floor(lo / grid) * grid);
    Subdivision::setLane(rootMax, a, std::ceil(hi / grid) * grid);
  }
  Subdivision{scene, s, S, p.maxDepth, p.subdivisionMode, boxes}.run(rootMin, rootMax, 0);
}

void MapRegionGenerator::growBoxes(const Parameters& p, const SceneGeometry& scene, BoxList& boxes) {
  const float M = std::max(0.0f, p.maxGrowSize);
  sortByVolume(boxes);
  // Tree entries refer to boxes by index, so the list must not be reordered or shortened until the
  // merging is over.
  std::vector<BVH::Box> treeBoxes(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) treeBoxes[i] = boxOf(boxes[i].min, boxes[i].max);
  BVH tree;
  tree.buildBoxes(treeBoxes.data(), std::uint32_t(treeBoxes.size()));
  std::vector<std::uint32_t> found;
  const Vec4 widen{1, 1, 1, 1};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    bool changed = true;
    // Repeats while merges succeed, since a grown box can reach new neighbours. It ends because
    // each merge empties one box.
    while (changed && !isEmpty(boxes[i].min, boxes[i].max)) {
      changed = false;
      found.clear();
      tree.collectOverlaps(boxOf(boxes[i].min - widen, boxes[i].max + widen), found);
      for (std::uint32_t j : found) {
        if (j == i || isEmpty(boxes[j].min, boxes[j].max)) continue;
        const Vec4 lo = minimum(boxes[i].min, boxes[j].min), hi = maximum(boxes[i].max, boxes[j].max);
        const Vec4 e = hi - lo;
        // The common bounds can take in space that neither box covered, so they are tested against
        // the scene again.
        if (std::max({e.x, e.y, e.z, e.w}) > M || scene.overlapsBox(boxOf(lo, hi))) continue;
        boxes[i] = {lo, hi, (lo + hi) * 0.5f};
        // Marked empty and not erased, which keeps the indices valid; the isEmpty test then skips
        // it wherever the tree still finds it.
        boxes[j] = {{kLargestFloat, kLargestFloat, kLargestFloat, kLargestFloat},
                    {-kLargestFloat, -kLargestFloat, -kLargestFloat, -kLargestFloat},
                    {}};
        changed = true;
      }
    }
  }
  for (std::size_t i = boxes.size(); i-- > 0;)
    if (isEmpty(boxes[i].min, boxes[i].max)) removeAt(boxes, i);
}

void MapRegionGenerator::placeOnFloor(const Parameters& p, const SceneGeometry& scene, BoxList& boxes) {
  const Vec4 D = downOf(p);
  const float clearance = std::max(p.minFloorClearance, 0.0f), reach = std::max(p.maxFloorDistance, 0.0f);
  const float H = std::min(std::max(p.listenerHeight, 0.0f), reach);
  for (std::size_t i = boxes.size(); i-- > 0;) {
    const Vec4 c = (boxes[i].min + boxes[i].max) * 0.5f;
    SceneRayHit hit;
    // A box with no surface below its middle is dropped.
    if (!castNearest(scene, c, D, 0, kLargestFloat, hit)) {
      removeAt(boxes, i);
      continue;
    }
    const float h = hit.distance;
    if (h <= reach) {
      if (h < clearance) {
        SceneRayHit up;
        const float u = castNearest(scene, c, -D, 0, kLargestFloat, up) ? up.distance : kLargestFloat;
        // Raises a centre that is too near the floor halfway to the ceiling, but to no more than
        // H. With h = 0.2, u = 2 and H = 1.6 it ends 1.1 above the floor; without a ceiling, H
        // decides.
        boxes[i].centre = c + D * (h - std::min((h + u) * 0.5f, H));
      }
      continue;
    }
    // The floor is beyond reach, so the centre is tried at height H: h = 5 and H = 1.6 lower it by
    // 3.4. The box stays only if it contains that point.
    const Vec4 q = c + D * (h - H);
    if (inside(q, boxes[i]))
      boxes[i].centre = q;
    else
      removeAt(boxes, i);
  }
}

void MapRegionGenerator::generate(const Parameters& p, const SceneGeometry& scene, BoxList& boxes) {
  boxes.clear();
  subdivideScene(p, scene, boxes);
  if (p.growBoxes) growBoxes(p, scene, boxes);
  if (p.placeOnFloor) {
    placeOnFloor(p, scene, boxes);
    // If the floor stage dropped all boxes, they are built again and kept with their middles as
    // centres.
    if (boxes.empty()) {
      subdivideScene(p, scene, boxes);
      if (p.growBoxes) growBoxes(p, scene, boxes);
    }
  }
  sortByVolume(boxes);
}

}  // namespace kyxa::math
