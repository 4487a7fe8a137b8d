/*
 * Joins several sets into one by moving their points and edges into a common frame and welding
 * those that fall within a tolerance. Only enabled, complete sets take part, but all the sets
 * given have to agree on bands, order and directions, because pair and reflection rows are copied
 * byte for byte. Points with their links and edges with theirs follow one scheme: weld, add up the
 * run lengths of each group, turn the sums into starts, then fill the runs. Links are renumbered
 * through the index tables made from the welding.
 */
#include "geometric/scene_ir_merge.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace kyxa {
namespace {

// A contributing set with its offsets into arrays shared by all of them: its item i sits at base +
// i. The point and edge bases stay 0 until the merger counts those items.
struct Placed {
  const SceneIR* set;
  std::uint32_t rangeBase;  // range sets of the contributing sets before it
  std::uint32_t pointBase;  // its first position in the point welding
  std::uint32_t edgeBase;   // its first position in the edge welding
};

// Uses row vectors: the first three rows are the images of the axes and the fourth is the
// translation, so (1, 0, 0) goes to row 0 plus row 3.
void transformPoint(const SceneIR& set, const float p[4], float out[4]) {
  for (int a = 0; a < 3; ++a)
    out[a] = p[0] * set.transform[0][a] + p[1] * set.transform[1][a] + p[2] * set.transform[2][a] +
             set.transform[3][a];
  out[3] = 0.0f;
}

// Leaves out the translation and normalizes afterwards, so a uniform scale in the transform drops
// out. A zero normal stays zero.
void rotateNormal(const SceneIR& set, const float n[4], float out[4]) {
  float length = 0.0f;
  for (int a = 0; a < 3; ++a) {
    out[a] = n[0] * set.transform[0][a] + n[1] * set.transform[1][a] + n[2] * set.transform[2][a];
    length += out[a] * out[a];
  }
  length = std::sqrt(length);
  for (int a = 0; a < 3 && length > 0.0f; ++a) out[a] /= length;
  out[3] = 0.0f;
}

bool agree(const SceneIR& a, const SceneIR& b) {
  if (a.bands.size() != b.bands.size() || a.order != b.order || a.directionCount != b.directionCount) return false;
  for (std::size_t i = 0; i < a.bands.size(); ++i)
    if (a.bands[i].centre != b.bands[i].centre || a.bands[i].edge != b.bands[i].edge) return false;
  return true;
}

// Enabled, simulated, and with the data its links promise.
bool contributes(const SceneIR& set) {
  // A set that fails a check is left out; it does not fail the merge. The checks cover what the
  // merger later indexes directly: link targets, runs and pair rows. Reflection rows are not among
  // them; mergeReflections tests those pair by pair.
  if (set.enabled.load() != 1 || (set.status & 3) != 3) return false;
  const std::size_t pairs = set.links.size();
  if (set.pairDescriptors.size() != pairs || set.pairData.size() != pairs * set.pairRowBytes()) return false;
  for (const SceneIR::Point& p : set.points)
    if (std::uint64_t(p.firstNeighbour) + p.neighbourCount > pairs) return false;
  if (!std::all_of(set.links.begin(), set.links.end(), [&](std::uint32_t l) { return l < set.points.size(); }))
    return false;
  for (const SceneDiffractionEdge& e : set.edgeNodes)
    if (std::uint64_t(e.listStart) + e.sideACount + e.sideBCount > set.edgeLinks.size()) return false;
  return std::all_of(set.edgeLinks.begin(), set.edgeLinks.end(),
                     [&](std::uint32_t l) { return l < set.edgeNodes.size(); });
}

// Dense merged indices from a weld remap: a position that represents itself
// takes the next index, any other its representative's.
std::uint32_t denseIndices(const AlignedArray<std::uint32_t>& remap, std::size_t count, std::uint32_t first,
                           std::vector<std::uint32_t>& out) {
  // With first = 10, the remap 0 1 0 3 1 gives 10 11 10 12 11 and returns 3.
  out.resize(count);
  std::uint32_t next = first;
  for (std::size_t i = 0; i < count; ++i) {
    // Follows the chain to its end. Reading out[r] relies on a representative coming before the
    // positions it stands for, since its index is assigned when the loop passes it.
    std::uint32_t r = remap[i];
    while (remap[r] != r) r = remap[r];
    out[i] = r == i ? next++ : out[r];
  }
  return next - first;
}

// Both weldings share the workspace, so the second overwrites the positions and remap of the
// first; a remap has to be turned into its index table before the next call.
bool weld(SceneIRMergeWorkspace& ws, std::size_t count, float tolerance) {
  math::VertexWelder::Parameters parameters;
  parameters.tolerance = tolerance;
  return ws.welder.weld(ws.positions.data(), std::uint32_t(count), parameters, ws.remap);
}

class Merger {
 public:
  Merger(std::vector<Placed>& placed, SceneIR& out, SceneIRMergeWorkspace& ws) : placed_(placed), out_(out), ws_(ws) {}

  // The order matters: the points lay out the runs that the links fill, the links record which set
  // each pair came from for the reflections, and the merged points have to exist before the edges,
  // whose node list begins with them. The first failing step ends the run.
  bool run(float pointTolerance, float edgeTolerance) {
    return mergePoints(pointTolerance) && mergeLinks() && mergeReflections() && out_.rebuildPointHierarchy() &&
           mergeEdges(edgeTolerance) && mergeEdgeLinks();
  }

 private:
  bool mergePoints(float tolerance) {
    std::size_t count = 0;
    for (Placed& p : placed_) {
      p.pointBase = std::uint32_t(count);
      count += p.set->points.size();
    }
    if (!ws_.positions.resize(4 * count)) return false;
    for (const Placed& p : placed_)
      for (std::size_t i = 0; i < p.set->points.size(); ++i)
        transformPoint(*p.set, p.set->points[i].centre, &ws_.positions[4 * (p.pointBase + i)]);
    if (count && !weld(ws_, count, tolerance)) return false;
    const std::uint32_t merged = count ? denseIndices(ws_.remap, count, 0, pointIndex_) : 0;
    out_.points.assign(merged, SceneIR::Point{});
    std::vector<bool> seen(merged, false);
    for (const Placed& p : placed_) {
      for (std::size_t i = 0; i < p.set->points.size(); ++i) {
        const SceneIR::Point& source = p.set->points[i];
        SceneIR::Point& target = out_.points[pointIndex_[p.pointBase + i]];
        // The first member of a group supplies the box, centre and user value; later members only
        // add their neighbours. Members with 2 and 3 links make one point with 5.
        if (seen[pointIndex_[p.pointBase + i]]) {
          target.neighbourCount += source.neighbourCount;
          continue;
        }
        seen[pointIndex_[p.pointBase + i]] = true;
        transformBox(*p.set, source, target);
        transformPoint(*p.set, source.centre, target.centre);
        target.neighbourCount = source.neighbourCount;
        target.userValue = source.userValue;
      }
    }
    // Turns counts into starts: counts 5 and 2 give starts 0 and 5 and a total of 7. The counts
    // then drop to 0, because mergeLinks uses them as fill positions and raises them again.
    std::uint32_t first = 0;
    for (SceneIR::Point& point : out_.points) {
      point.firstNeighbour = first;
      first += point.neighbourCount;
      point.neighbourCount = 0;
    }
    totalLinks_ = first;
    return true;
  }

  // Gives the axis-aligned box around the transformed one: each half extent adds its absolute
  // share to each axis. A quarter turn about z makes half extents 1, 2, 3 into 2, 1, 3.
  static void transformBox(const SceneIR& set, const SceneIR::Point& source, SceneIR::Point& target) {
    float centre[4], half[3];
    for (int k = 0; k < 3; ++k) {
      centre[k] = 0.5f * (source.minimum[k] + source.maximum[k]);
      half[k] = 0.5f * (source.maximum[k] - source.minimum[k]);
    }
    centre[3] = 0.0f;
    float moved[4];
    transformPoint(set, centre, moved);
    for (int a = 0; a < 4; ++a) target.minimum[a] = target.maximum[a] = a < 3 ? moved[a] : 0.0f;
    for (int a = 0; a < 3; ++a)
      for (int k = 0; k < 3; ++k) {
        const float c = half[k] * set.transform[k][a];
        target.minimum[a] += std::min(c, -c);
        target.maximum[a] += std::max(c, -c);
      }
  }

  bool mergeLinks() {
    const std::size_t total = totalLinks_;
    const std::size_t row = out_.pairRowBytes();
    out_.links.assign(total, 0);
    out_.pairDescriptors.assign(total, 0);
    out_.pairRangeSets.assign(total, 0);
    out_.pairData.assign(total * row, 0);
    pairSource_.assign(total, 0);
    for (std::uint32_t s = 0; s < placed_.size(); ++s) {
      const Placed& p = placed_[s];
      for (std::size_t i = 0; i < p.set->points.size(); ++i) {
        const SceneIR::Point& source = p.set->points[i];
        SceneIR::Point& d = out_.points[pointIndex_[p.pointBase + i]];
        // First free slot of the merged run. A pair's link, descriptor, range base, source and
        // data row share one index. Nothing is deduplicated: two welded points linked to the same
        // neighbour leave two links, each with its own data.
        const std::size_t e = std::size_t(d.firstNeighbour) + d.neighbourCount;
        for (std::uint32_t l = 0; l < source.neighbourCount; ++l) {
          const std::size_t from = std::size_t(source.firstNeighbour) + l;
          out_.links[e + l] = pointIndex_[p.pointBase + p.set->links[from]];
          out_.pairDescriptors[e + l] = p.set->pairDescriptors[from];
          out_.pairRangeSets[e + l] = std::uint16_t(p.rangeBase);
          pairSource_[e + l] = s;
        }
        if (source.neighbourCount)
          std::memcpy(out_.pairData.data() + e * row, p.set->pairData.data() + std::size_t(source.firstNeighbour) * row,
                      std::size_t(source.neighbourCount) * row);
        d.neighbourCount += source.neighbourCount;
      }
    }
    return true;
  }

  bool mergeReflections() {
    const std::size_t row = out_.reflectionRowBytes();
    std::size_t total = 0;
    for (std::size_t k = 0; k < out_.pairDescriptors.size(); ++k) {
      std::uint32_t& d = out_.pairDescriptors[k];
      const SceneIR& source = *placed_[pairSource_[k]].set;
      // A descriptor that reaches past its set's rows loses its count, so the pair stays but
      // brings no reflections.
      if (std::uint64_t(d & 0x0FFFFFFFu) + (d >> 28) > source.reflectionData.size() / row) d &= 0x0FFFFFFFu;
      total += d >> 28;
    }
    out_.reflectionData.assign(total * row, 0);
    std::size_t next = 0;
    for (std::size_t k = 0; k < out_.pairDescriptors.size(); ++k) {
      std::uint32_t& d = out_.pairDescriptors[k];
      const std::size_t n = d >> 28;
      if (n)
        std::memcpy(out_.reflectionData.data() + next * row,
                    placed_[pairSource_[k]].set->reflectionData.data() + std::size_t(d & 0x0FFFFFFFu) * row, n * row);
      // Rows are packed in pair order, so the start is replaced and the count kept: two pairs with
      // 2 and 3 rows become 0x20000000 and 0x30000002.
      d = (d & 0xF0000000u) | std::uint32_t(next);
      next += n;
    }
    return true;
  }

  // A source node's merged index: through the point welding for its point nodes,
  // the edge welding for the others.
  std::uint32_t nodeIndex(const Placed& p, std::uint32_t node) const {
    // With 4 points, pointBase 10 and edgeBase 7, node 2 reads pointIndex_[12] and node 6 reads
    // edgeIndex_[9].
    const std::size_t points = p.set->points.size();
    return node < points ? pointIndex_[p.pointBase + node] : edgeIndex_[p.edgeBase + (node - points)];
  }

  bool mergeEdges(float tolerance) {
    const std::uint32_t mergedPoints = std::uint32_t(out_.points.size());
    out_.edgeNodes.assign(mergedPoints, SceneDiffractionEdge{});
    for (std::uint32_t i = 0; i < mergedPoints; ++i) {
      std::copy_n(out_.points[i].centre, 4, out_.edgeNodes[i].start);
      std::copy_n(out_.points[i].centre, 4, out_.edgeNodes[i].end);
    }
    std::size_t count = 0;
    for (Placed& p : placed_) {
      p.edgeBase = std::uint32_t(count);
      // Subtracting the smaller size avoids an unsigned wrap: a set with 8 points and no edge
      // nodes counts 0 edges.
      count += p.set->edgeNodes.size() - std::min(p.set->edgeNodes.size(), p.set->points.size());
    }
    if (!ws_.positions.resize(4 * count)) return false;
    for (const Placed& p : placed_) {
      const std::size_t points = p.set->points.size();
      for (std::size_t n = points; n < p.set->edgeNodes.size(); ++n) {
        const SceneDiffractionEdge& e = p.set->edgeNodes[n];
        float middle[4];
        // Edges are matched by midpoint alone, not by direction or length; the first of a group
        // gives the merged edge its geometry.
        for (int a = 0; a < 4; ++a) middle[a] = 0.5f * (e.start[a] + e.end[a]);
        transformPoint(*p.set, middle, &ws_.positions[4 * (p.edgeBase + n - points)]);
      }
    }
    if (count && !weld(ws_, count, tolerance)) return false;
    // Numbering starts after the merged points, so edgeIndex_ holds final node indices.
    const std::uint32_t mergedEdges = count ? denseIndices(ws_.remap, count, mergedPoints, edgeIndex_) : 0;
    out_.edgeNodes.resize(std::size_t(mergedPoints) + mergedEdges);
    std::vector<bool> seen(mergedEdges, false);
    for (const Placed& p : placed_) {
      for (std::size_t n = 0; n < p.set->edgeNodes.size(); ++n) {
        const SceneDiffractionEdge& e = p.set->edgeNodes[n];
        const std::uint32_t target = nodeIndex(p, std::uint32_t(n));
        SceneDiffractionEdge& t = out_.edgeNodes[target];
        // Point nodes got their position above and only gather counts here. They are tested first
        // because target - mergedPoints would wrap for them.
        if (target < mergedPoints || seen[target - mergedPoints]) {
          t.sideACount += e.sideACount;
          t.sideBCount += e.sideBCount;
          continue;
        }
        seen[target - mergedPoints] = true;
        transformPoint(*p.set, e.start, t.start);
        transformPoint(*p.set, e.end, t.end);
        rotateNormal(*p.set, e.normalA, t.normalA);
        rotateNormal(*p.set, e.normalB, t.normalB);
        float length = 0.0f;
        for (int a = 0; a < 3; ++a) {
          t.direction[a] = t.end[a] - t.start[a];
          length += t.direction[a] * t.direction[a];
        }
        t.length = std::sqrt(length);
        for (int a = 0; a < 3 && t.length > 0.0f; ++a) t.direction[a] /= t.length;
        t.listStart = 0;
        t.sideACount = e.sideACount;
        t.sideBCount = e.sideBCount;
      }
    }
    return true;
  }

  bool mergeEdgeLinks() {
    std::uint32_t first = 0;
    for (SceneDiffractionEdge& node : out_.edgeNodes) {
      node.listStart = first;
      first += node.sideACount + node.sideBCount;
      node.sideACount = node.sideBCount = 0;
    }
    out_.edgeLinks.assign(first, 0);
    // Side A of each source goes in before any side B, which keeps a merged run split in two:
    // sources with 2 + 1 and 1 + 3 links fill slots 0 to 2 with side A and 3 to 6 with side B. In
    // the second pass sideACount is final, so side B starts right after it.
    for (int side = 0; side < 2; ++side) {
      for (const Placed& p : placed_) {
        for (std::size_t n = 0; n < p.set->edgeNodes.size(); ++n) {
          const SceneDiffractionEdge& e = p.set->edgeNodes[n];
          SceneDiffractionEdge& t = out_.edgeNodes[nodeIndex(p, std::uint32_t(n))];
          const std::uint32_t from = e.listStart + (side == 0 ? 0 : e.sideACount);
          const std::uint32_t count = side == 0 ? e.sideACount : e.sideBCount;
          std::uint32_t& fill = side == 0 ? t.sideACount : t.sideBCount;
          const std::uint32_t at = t.listStart + t.sideACount + (side == 0 ? 0 : t.sideBCount);
          for (std::uint32_t k = 0; k < count; ++k) out_.edgeLinks[at + k] = nodeIndex(p, p.set->edgeLinks[from + k]);
          fill += count;
        }
      }
    }
    return true;
  }

  std::vector<Placed>& placed_;
  SceneIR& out_;
  SceneIRMergeWorkspace& ws_;
  std::vector<std::uint32_t> pointIndex_;
  std::vector<std::uint32_t> edgeIndex_;
  std::vector<std::uint32_t> pairSource_;  // the placed set each merged pair came from
  std::size_t totalLinks_ = 0;
};

}  // namespace

bool mergeSceneIRs(const SceneIR* const* sets, std::size_t count, float pointTolerance, float edgeTolerance,
                   SceneIR& output, SceneIRMergeWorkspace& workspace) {
  if (!sets || count == 0) return false;
  // Sets that will not contribute are compared too. A mismatch returns before the output is
  // touched.
  for (std::size_t i = 1; i < count; ++i)
    if (!agree(*sets[0], *sets[i])) return false;
  try {
    std::vector<Placed> placed;
    std::uint32_t ranges = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!contributes(*sets[i])) continue;
      placed.push_back({sets[i], ranges, 0, 0});
      ranges += std::uint32_t(sets[i]->rangeSets.size());
    }
    // The output must not be one of the inputs, since their data is still read through placed
    // after this.
    output.clear();
    const float identity[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    // The identity, because the merger applies each source's own transform to the positions it
    // takes over.
    output.setTransform(identity);
    output.bands = sets[0]->bands;
    output.order = sets[0]->order;
    output.directionCount = sets[0]->directionCount;
    output.rangeSets.clear();
    for (const Placed& p : placed)
      output.rangeSets.insert(output.rangeSets.end(), p.set->rangeSets.begin(), p.set->rangeSets.end());
    output.pairRangeSets.clear();
    if (!Merger(placed, output, workspace).run(pointTolerance, edgeTolerance)) {
      output.clear();
      return false;
    }
    output.status = SceneIR::kPlaced | SceneIR::kSimulated;
    return true;
  } catch (const std::bad_alloc&) {
    output.clear();
    return false;
  }
}

}  // namespace kyxa
