/*
 * Cleans up, orders and links a graph's regions. The neighbour lists share one array, in which
 * each region holds its first slot and a count, and edge lengths use the same slot numbers.
 * Neighbours are region indices that neither the removal of empty regions nor the Morton sort
 * rewrites, so both must run before the lists are built. Pruning has to follow the symmetry step,
 * which would put back links dropped in one direction.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "mesh_simplification/morton.h"
#include "mesh_simplification/regions/fringe_search.h"
#include "mesh_simplification/regions/map_region.h"

namespace kyxa::math {

// Regions are only marked empty here, so indices hold until removeEmptyRegions closes the gaps.
// Missing either limit is enough: with limits of volume 8 and side 2, a 1 x 10 x 10 box goes
// despite its volume of 100.
void MapRegionGraph::removeSmallRegions(float minVolume, float minSide) {
  minVolume = std::max(minVolume, 0.0f);
  minSide = std::max(minSide, 0.0f);
  for (MapRegion& r : regions) {
    if (isEmpty(r)) continue;
    const Vec4 e = vec(r.maximum) - vec(r.minimum);
    if (volumeOf(vec(r.minimum), vec(r.maximum)) < minVolume || std::min({e.x, e.y, e.z}) < minSide) makeEmpty(r);
  }
}

void MapRegionGraph::removeEmptyRegions() {
  std::size_t kept = 0;
  for (const MapRegion& r : regions)
    if (!isEmpty(r)) regions[kept++] = r;
  regions.resize(kept);
}

void MapRegionGraph::sortByMortonOrder() {
  const std::uint32_t n = std::uint32_t(regions.size());
  std::vector<Vec4> centres(n);
  for (std::uint32_t i = 0; i < n; ++i) centres[i] = vec(regions[i].centre);
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  mortonOrder(centres.data(), n, true, order);
  permuteInPlace(order, [&](std::uint32_t a, std::uint32_t b) { std::swap(regions[a], regions[b]); });
}

void MapRegionGraph::makeSymmetric() {
  auto lists = [&](std::uint32_t r, std::uint32_t value) {
    const MapRegion& region = regions[r];
    for (std::uint32_t k = 0; k < region.neighbourCount; ++k)
      if (neighbours[region.firstNeighbour + k] == value) return true;
    return false;
  };
  // A pair (c, j) means that c lacks the link back to j. With lists 0: {0, 1} and 1: {1} the pair
  // is (1, 0), and the merged array becomes 0, 1, 1, 0.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (std::uint32_t j = 0; j < regions.size(); ++j) {
    const MapRegion& region = regions[j];
    for (std::uint32_t k = 0; k < region.neighbourCount; ++k) {
      const std::uint32_t c = neighbours[region.firstNeighbour + k];
      if (!lists(c, j)) pairs.push_back({c, j});
    }
  }
  if (pairs.empty()) return;
  std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::uint32_t> merged;
  merged.reserve(neighbours.size() + pairs.size());
  std::size_t p = 0;
  for (std::uint32_t r = 0; r < regions.size(); ++r) {
    MapRegion& region = regions[r];
    const std::uint32_t first = std::uint32_t(merged.size());
    merged.insert(merged.end(), neighbours.begin() + region.firstNeighbour,
                  neighbours.begin() + region.firstNeighbour + region.neighbourCount);
    // One forward pass suffices because the pairs are sorted by receiving region. Additions go
    // behind the old entries, so a self link in front stays there.
    for (; p < pairs.size() && pairs[p].first == r; ++p) merged.push_back(pairs[p].second);
    region.firstNeighbour = first;
    region.neighbourCount = std::uint32_t(merged.size()) - first;
  }
  neighbours.swap(merged);
}

void MapRegionGraph::computeEdgeLengths() {
  lengths.resize(neighbours.size());
  for (const MapRegion& region : regions) {
    for (std::uint32_t k = 0; k < region.neighbourCount; ++k) {
      const std::uint32_t slot = region.firstNeighbour + k;
      lengths[slot] = length(vec(regions[neighbours[slot]].centre) - vec(region.centre));
    }
  }
}

void MapRegionGraph::pruneEdges(float detourRatio) {
  detourRatio = std::clamp(detourRatio, 0.0f, 1.0f);
  if (!lengthsCurrent()) computeEdgeLengths();
  FringeSearch search;
  FringeSearch::Workspace workspace;
  RegionPath path;
  bool removed = false;
  for (std::uint32_t i = 0; i < regions.size(); ++i) {
    std::uint32_t j = 0;
    while (j < regions[i].neighbourCount) {
      MapRegion& region = regions[i];
      const std::uint32_t slot = region.firstNeighbour + j, last = region.firstNeighbour + region.neighbourCount - 1;
      const std::uint32_t r = neighbours[slot];
      if (r == i) {
        ++j;
        continue;
      }
      const float l = length(vec(regions[r].centre) - vec(region.centre)), lr = lengths[slot];
      // The last entry covers the link and the list shrinks, which hides the link from the search.
      // If it stays dropped, j must not advance, as the slot now holds an untested link.
      neighbours[slot] = neighbours[last];
      lengths[slot] = lengths[last];
      --region.neighbourCount;
      if (search.findPath(*this, i, r, path, workspace)) {
        const float p = path.length(*this);
        if (p > 0 && l / p > detourRatio) {
          removed = true;
          continue;
        }
      }
      // The moved entry returns to the end before r overwrites its slot.
      neighbours[last] = neighbours[slot];
      lengths[last] = lengths[slot];
      neighbours[slot] = r;
      lengths[slot] = lr;
      ++region.neighbourCount;
      ++j;
    }
  }
  // Packing happens in place, so the lists must lie in region order, or d could overtake one not
  // yet read.
  std::uint32_t d = 0;
  std::vector<std::pair<std::uint32_t, float>> entries;
  for (MapRegion& region : regions) {
    entries.clear();
    for (std::uint32_t k = 0; k < region.neighbourCount; ++k)
      entries.push_back({neighbours[region.firstNeighbour + k], lengths[region.firstNeighbour + k]});
    // The first entry keeps its place because the graph builder puts the self link there.
    if (entries.size() > 1) std::sort(entries.begin() + 1, entries.end());
    region.firstNeighbour = d;
    for (const auto& [neighbour, edgeLength] : entries) {
      neighbours[d] = neighbour;
      lengths[d++] = edgeLength;
    }
  }
  neighbours.resize(d);
  if (removed) lengths.clear();  // stale until computed again
}

}  // namespace kyxa::math
