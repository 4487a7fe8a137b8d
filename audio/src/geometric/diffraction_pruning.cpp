/*
 * Tests each link by taking it out of the graph and searching for another path between the two
 * edges' midpoints; the link returns unless that path is nearly as short. Removals take effect at
 * once, so later searches run on the thinned graph and the result depends on the order of edges
 * and entries. A last pass closes the gaps.
 */
#include <algorithm>
#include <cmath>

#include "geometric/diffraction_graph.h"

namespace kyxa {
namespace {

void midpoint(const SceneDiffractionEdge& edge, float out[4]) {
  for (int a = 0; a < 3; ++a) out[a] = 0.5f * (edge.start[a] + edge.end[a]);
  out[3] = 0.0f;
}

float distance(const float a[4], const float b[4]) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

void DiffractionGraph::pruneRedundantLinks(std::vector<SceneDiffractionEdge>& edges,
                                           std::vector<std::uint32_t>& neighbours, const PruneSettings& settings) {
  const float ratio = std::min(std::max(settings.ratioThreshold, 0.0f), 1.0f);
  // The allowed detour is at least 0.1, even when the settings ask for less.
  const float detour = std::max(settings.minimumDetour, 0.1f);
  for (std::uint32_t i = 0; i < edges.size(); ++i) {
    float from[4];
    midpoint(edges[i], from);
    for (int side = 0; side < 2; ++side) {
      std::uint32_t* count = side == 0 ? &edges[i].sideACount : &edges[i].sideBCount;
      // A removed link leaves its run for the moment: the rest of the edge's entries
      // move down over it, and back up when it returns.
      auto run = [&] { return neighbours.begin() + edges[i].listStart + (side == 0 ? 0 : edges[i].sideACount); };
      const auto edgeEnd = [&] { return neighbours.begin() + edges[i].listStart + edges[i].sideACount + edges[i].sideBCount; };
      for (std::uint32_t k = 0; k < *count;) {
        const auto at = run() + k;
        const std::uint32_t j = *at;
        float to[4];
        midpoint(edges[j], to);
        const float direct = distance(from, to);
        const auto end = edgeEnd();
        // With side A {4, 7} and side B {9}, taking out 4 gives 7, 9, 4 and a side A count of 1.
        // Side B still starts right behind side A, and the search no longer sees 4.
        std::rotate(at, at + 1, end);
        --*count;
        float length = 0.0f;
        const bool found = settings.search &&
                           settings.search(settings.user, edges, neighbours, i, j, from, to, length);
        // With a ratio of 0.9 and a detour of 1, a direct distance of 10 against a path of 10.5
        // drops the link (0.95, 0.5 longer); a path of 12 keeps it. After a drop k stays, because
        // the next entry has moved into its place. Coinciding midpoints give a ratio of 0, which
        // keeps the link.
        if (found && length > 0.0f && direct / length > ratio && length - direct < detour) continue;
        ++*count;
        std::rotate(run() + k, end - 1, end);
        ++k;
      }
    }
  }
  std::vector<std::uint32_t> joined;
  joined.reserve(neighbours.size());
  for (SceneDiffractionEdge& edge : edges) {
    const auto first = neighbours.begin() + edge.listStart;
    const std::uint32_t start = std::uint32_t(joined.size());
    joined.insert(joined.end(), first, first + edge.sideACount);
    // The sides are sorted separately, since the counts alone mark where side A ends.
    std::sort(joined.begin() + start, joined.end());
    joined.insert(joined.end(), first + edge.sideACount, first + edge.sideACount + edge.sideBCount);
    std::sort(joined.begin() + start + edge.sideACount, joined.end());
    edge.listStart = start;
  }
  neighbours.swap(joined);
}

}  // namespace kyxa
