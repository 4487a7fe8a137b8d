/*
 * Lets each region absorb the overlapping regions that pass the distance, overlap and visibility
 * tests. Candidates come from a box tree built once at the start, and the union boxes are held
 * back until the end, so the tests use the original extents rather than grown ones. Absorbed
 * regions stay in the array as empty entries, which keeps the tree's indices valid.
 */
#include "mesh_simplification/regions/map_region_merger.h"

#include <algorithm>
#include <vector>

#include "mesh_simplification/regions/scene_rays.h"

namespace kyxa::math {

// Box i belongs to region i, so overlap results are region indices. Empty regions get a box too,
// which is why callers check for them again.
void buildRegionTree(const MapRegionGraph& graph, std::vector<BVH::Box>& boxes, BVH& tree) {
  boxes.resize(graph.regions.size());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    boxes[i] = boxOf(vec(graph.regions[i].minimum), vec(graph.regions[i].maximum));
  tree.buildBoxes(boxes.data(), std::uint32_t(boxes.size()));
}

void MapRegionMerger::merge(const Parameters& p, const SceneGeometry& scene, MapRegionGraph& graph) {
  const float offset = std::max(p.rayOffset, 0.0f), minOverlap = std::clamp(p.minOverlap, 0.0f, 1.0f);
  const float maxDistance = std::max(p.maxCenterDistance, 0.0f);
  std::vector<BVH::Box> treeBoxes;
  BVH tree;
  buildRegionTree(graph, treeBoxes, tree);
  struct Pending {
    Vec4 min, max;
  };
  std::vector<Pending> pending(graph.regions.size());
  std::vector<std::uint32_t> found;
  auto& regions = graph.regions;
  for (std::uint32_t i = 0; i < regions.size(); ++i) {
    if (isEmpty(regions[i])) continue;
    const Vec4 lo = vec(regions[i].minimum), hi = vec(regions[i].maximum), ci = vec(regions[i].centre);
    found.clear();
    tree.collectOverlaps(boxOf(lo, hi), found);
    Vec4 t = lo, u = hi;
    const float v = volumeOf(lo, hi);
    Vec4 weighted = ci * v;
    float weight = v;
    for (std::uint32_t j : found) {
      if (j == i || isEmpty(regions[j])) continue;
      const Vec4 lj = vec(regions[j].minimum), hj = vec(regions[j].maximum), cj = vec(regions[j].centre);
      if (length(cj - ci) > maxDistance) continue;
      const Vec4 a = maximum(lo, lj), b = minimum(hi, hj);
      // Each side is clamped separately, since two negative sides would multiply to a positive
      // volume.
      const float shared = std::max(0.0f, b.x - a.x) * std::max(0.0f, b.y - a.y) * std::max(0.0f, b.z - a.z);
      const float vj = volumeOf(lj, hj), smaller = std::min(v, vj);
      // Measured against the smaller box, so one lying fully inside another scores 1 whatever
      // their sizes. Volumes 8 and 2 sharing 1.5 give 0.75. A box without volume counts as fully
      // covered, which avoids dividing by zero.
      const float ratio = smaller > 0 ? shared / smaller : 1.0f;
      if (ratio < minOverlap) continue;
      if (p.testVisibility && !segmentIsFree(scene, ci, cj, offset)) continue;
      t = minimum(t, lj);
      u = maximum(u, hj);
      weighted = weighted + cj * vj;
      weight += vj;
      makeEmpty(regions[j]);
    }
    pending[i] = {t, u};
    if (p.moveCenters && weight > 0) {
      // The mean is weighted by volume: centres at 0 and 4 with volumes 3 and 1 give 1. The move
      // is skipped if geometry lies between the old and new centre.
      const Vec4 g = weighted * (1.0f / weight);
      if (segmentIsFree(scene, ci, g, offset)) store(g, regions[i].centre);
    }
  }
  for (std::uint32_t i = 0; i < regions.size(); ++i) {
    if (isEmpty(regions[i])) continue;
    store(pending[i].min, regions[i].minimum);
    store(pending[i].max, regions[i].maximum);
  }
}

}  // namespace kyxa::math
