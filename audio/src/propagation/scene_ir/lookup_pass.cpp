/*
 * Finds the set points near a listener and near each of its sources, and adds up in the source's
 * group what the links between the two selections contribute. propagateAll cuts the snapshot's
 * arrays into one run per listener, propagateListener selects the listener's points once for the
 * run, and propagatePair joins them with one group's points. The scratch carries state between
 * these steps, so the listener's points and visible vertices must be in place before propagatePair
 * runs. A group whose source or listener has no usable points is still finished, with weight 0.
 */
#include <algorithm>
#include <cmath>

#include "mesh_simplification/regions/point_pair_path_cache.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_query.h"
#include "propagation/source_group.h"

namespace kyxa {
namespace {

constexpr std::uint32_t kSceneIRTarget = 8;  // entry flag: looked up in the set

void centre(const float lo[4], const float hi[4], float out[4]) {
  for (int c = 0; c < 3; ++c) out[c] = 0.5f * (lo[c] + hi[c]);
  out[3] = 0.0f;
}

// Row-vector convention: rows 0 to 2 are the axes and row 3 the translation, so this is for
// positions, not directions.
void toLocal(const SceneIR& set, const float world[4], float out[4]) {
  for (int c = 0; c < 3; ++c)
    out[c] = world[0] * set.inverse[0][c] + world[1] * set.inverse[1][c] + world[2] * set.inverse[2][c] +
             set.inverse[3][c];
  out[3] = 0.0f;
}

// Leaves out the translation row, so it suits directions and differences of positions, taking them
// from the set's frame to the world.
void rotate(const SceneIR& set, const float v[4], float out[4]) {
  for (int c = 0; c < 3; ++c)
    out[c] = v[0] * set.transform[0][c] + v[1] * set.transform[1][c] + v[2] * set.transform[2][c];
  out[3] = 0.0f;
}

// A zero vector stays zero instead of dividing by zero.
void normalise(float v[4]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int c = 0; c < 3; ++c) v[c] = length > 0.0f ? v[c] / length : 0.0f;
}

// The entry's bounds grown by margin on every side.
void grownBox(const PointEntry& entry, float margin, float lo[3], float hi[3]) {
  for (int c = 0; c < 3; ++c) {
    lo[c] = entry.boundsMin[c] - margin;
    hi[c] = entry.boundsMax[c] + margin;
  }
}

// Appends both neighbour runs of the diffraction-graph vertex of every selected
// point (a point's index is its vertex's).
void appendVertexRuns(const SceneIR& set, const WeightedIndexList& points, IndexList& out) {
  for (const WeightedIndex& p : points) {
    if (p.index >= set.edgeNodes.size()) continue;
    const SceneDiffractionEdge& v = set.edgeNodes[p.index];
    // Both ends are clamped to the link array, so a run reaching past it is cut short: start 10
    // with counts 3 and 2 over 12 links gives 10 to 12, two entries. Vertices shared by several
    // points are appended repeatedly.
    const std::size_t first = std::min<std::size_t>(v.listStart, set.edgeLinks.size());
    const std::size_t end = std::min<std::size_t>(first + v.sideACount + v.sideBCount, set.edgeLinks.size());
    out.insert(out.end(), set.edgeLinks.begin() + std::ptrdiff_t(first), set.edgeLinks.begin() + std::ptrdiff_t(end));
  }
}

bool hasDiffractionGraph(const SceneIR& set) { return !set.edgeNodes.empty() && !set.edgeLinks.empty(); }

// The set's point graph in the search's form, copied when another set or a changed
// one is searched.
const math::MapRegionGraph& pointGraph(const SceneIR& set, SceneIRScratch& scratch) {
  // The address alone would miss a set edited in place, and the change count alone would confuse
  // two sets with equal counts, so both must match before the copy is reused.
  if (scratch.graphSet != &set || scratch.graphChange != set.changeCount) {
    scratch.graph.regions = set.points;
    scratch.graph.neighbours = set.links;
    scratch.graph.lengths = set.linkDistances;
    scratch.graphSet = &set;
    scratch.graphChange = set.changeCount;
  }
  return scratch.graph;
}

}  // namespace

void SceneIRQuery::propagateAll(SceneIRScratch& scratch) const {
  if (!snapshot || !set || set->bands.size() != bandCount) return;
  std::size_t a = 0;
  const std::size_t total = std::min(snapshot->virtualSources.size(), snapshot->activeGroups.size());
  for (const ListenerEntry& listener : snapshot->listeners) {
    // Sources and groups are parallel arrays holding the listeners' runs back to back. The run is
    // cut to what is left of the shorter array: with 5 entries in total and a at 4, a listener
    // claiming 3 gets 1.
    const std::size_t n = std::min<std::size_t>(listener.virtualSourceCount, total - std::min(a, total));
    if (n == 0) continue;
    scratch.sources.clear();
    scratch.groups.clear();
    for (std::size_t i = a; i < a + n; ++i) {
      scratch.sources.push_back(&snapshot->virtualSources[i]);
      scratch.groups.push_back(snapshot->activeGroups[i]);
    }
    propagateListener(listener, scratch.sources.data(), scratch.groups.data(), n, scratch);
    a += n;
  }
}

void SceneIRQuery::propagateListener(const ListenerEntry& listener, const SourceEntry* const* sources,
                                     SourceGroup* const* groups, std::size_t count, SceneIRScratch& scratch) const {
  if (!snapshot || !set || set->bands.size() != bandCount || !sources || !groups || count == 0) return;
  const float margin = std::max(searchMargin, 0.0f);
  // A limit of 0 would select nothing, so at least one point is asked for.
  const std::uint64_t k = std::max<std::uint64_t>(pointLimit, 1);
  float lo[3], hi[3];
  grownBox(listener, margin, lo, hi);
  const bool heard = (listener.flags & kSceneIRTarget) &&
                     selectPoints(lo, hi, k, refineListener != 0, scratch.listenerPoints, scratch.selection);
  // Cleared even when diffraction is off, since propagatePair takes the current length of this
  // list as the listener's share.
  scratch.vertices.clear();
  if (heard && diffraction && hasDiffractionGraph(*set)) {
    // Done once per listener: the surviving vertices stay at the front of the list for all groups
    // of the loop below.
    appendVertexRuns(*set, scratch.listenerPoints, scratch.vertices);
    float point[4];
    centre(listener.boundsMin, listener.boundsMax, point);
    keepVisibleVertices(set->edgeNodes, set->transform, sceneVisibility(*snapshot), point,
                        0.05f * snapshot->unitsPerMetre, scratch.vertices, scratch.diffractionSearch);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!groups[i]) continue;
    if (!heard || !sources[i]) {
      // Weight 0 means no links, which lets the group's values fade instead of freezing at their
      // last state.
      finishGroup(*groups[i], 0.0f, scratch.links);
      continue;
    }
    grownBox(*sources[i], margin, lo, hi);
    if ((sources[i]->flags & kSceneIRTarget) &&
        selectPoints(lo, hi, k, refineSources != 0, scratch.groupPoints, scratch.selection)) {
      propagatePair(listener, *sources[i], *groups[i], scratch);
    } else {
      finishGroup(*groups[i], 0.0f, scratch.links);
    }
  }
}

void SceneIRQuery::propagatePair(const ListenerEntry& listener, const SourceEntry& source, SourceGroup& group,
                                 SceneIRScratch& scratch) const {
  const SceneIR& s = *set;
  LinkAccumulators& links = scratch.links;
  // The accumulators are shared by all pairs of the worker, so the previous pair's sums must go
  // before any link is added.
  for (auto& slot : links.parameters) std::fill(slot, slot + 4, 0.0f);
  std::fill(links.transmission, links.transmission + 4, 0.0f);
  links.reflections.clear();

  PairGeometry pair;
  centre(listener.boundsMin, listener.boundsMax, pair.listenerWorld);
  centre(source.boundsMin, source.boundsMax, pair.sourceWorld);
  toLocal(s, pair.listenerWorld, pair.listenerLocal);
  toLocal(s, pair.sourceWorld, pair.sourceLocal);

  if (diffraction && hasDiffractionGraph(s)) {
    IndexList& vertices = scratch.vertices;
    // Entries before f belong to the listener and those from f on to this group; the search
    // receives the two parts as its start and end vertices.
    const std::size_t f = vertices.size();
    appendVertexRuns(s, scratch.groupPoints, vertices);
    DiffractionPathSearch around;
    around.maxExpansions = expansionLimit;
    around.maxLength = farDistance;
    around.rayEpsilon = 0.05f * snapshot->unitsPerMetre;
    around.toWorld = s.transform;
    const VisibilityTest visibility = sceneVisibility(*snapshot);
    GraphPath& path = scratch.diffractionPath;
    if (around.findPath(s.edgeNodes, s.edgeLinks, vertices.data(), f, vertices.data() + f, vertices.size() - f,
                        pair.listenerLocal, pair.sourceLocal, &visibility, path, scratch.diffractionSearch)) {
      pair.hasPath = 1;
      pair.pathLength = path.length;
      float first[4];
      // The heading from the listener to the first path point is a difference of local positions,
      // hence rotate and not a full transform.
      for (int c = 0; c < 3; ++c) first[c] = path.points[0].p[c] - pair.listenerLocal[c];
      first[3] = 0.0f;
      rotate(s, first, pair.pathDirection);
      normalise(pair.pathDirection);
    }
    // Drops this group's vertices so that the next group finds only the listener's part again.
    vertices.resize(f);
  }

  const math::MapRegionGraph& graph = pointGraph(s, scratch);
  math::FringeSearch search;
  search.maxExpansions = expansionLimit;
  search.maxPathCost = farDistance;
  // Without a diffraction-graph path the direct sound takes its detour from the chains.
  const bool fallback = diffraction != 0 && !pair.hasPath;
  float weightSum = 0.0f, fallbackWeight = 0.0f, distanceSum = 0.0f, directionSum[4] = {0, 0, 0, 0};
  for (const WeightedIndex& l : scratch.listenerPoints) {
    for (const WeightedIndex& g : scratch.groupPoints) {
      // A link counts as much as both its ends together: weights 0.5 and 0.2 give 0.1.
      const float w = l.weight * g.weight;
      // Listener and source share a point, so there is no chain to search. The weight enters
      // weightSum but not fallbackWeight, which later makes it open weight.
      if (l.index == g.index) {
        weightSum += w;
        evaluateSamePoint(pair, group, l.index, w, links);
        continue;
      }
      const math::RegionPath* chain = nullptr;
      // A cached entry with an empty path also ends the lookup: the search is not repeated and the
      // pair is skipped below. Only when the cache has no entry, or there is no cache, is the
      // graph searched.
      if (PointPairPathCache::Entry* cached = queryCache ? queryCache->lookup(l.index, g.index, stamp) : nullptr) {
        chain = &cached->path;
      } else if (search.findPath(graph, l.index, g.index, scratch.chain, scratch.search)) {
        if (queryCache) queryCache->storePath(l.index, g.index, scratch.chain, stamp);
        chain = &scratch.chain;
      } else if (queryCache) {
        // Failures are stored too, since a search that finds nothing may have used up its whole
        // expansion limit.
        queryCache->storeNoPath(l.index, g.index, stamp);
      }
      if (!chain || chain->empty()) continue;
      // Unreachable pairs never get here, so weightSum covers only links that were evaluated.
      weightSum += w;
      if (fallback) {
        float direction[4];
        distanceSum += w * chainDirection(*chain, pair, direction);
        for (int c = 0; c < 3; ++c) directionSum[c] += w * direction[c];
        fallbackWeight += w;
      }
      if (chain->size() == 1) {
        const math::RegionStep& step = (*chain)[0];
        evaluateOneHop(pair, group, {step.previous, step.region, step.slot}, w, links);
      } else {
        evaluateChain(pair, *chain, w, links);
      }
    }
  }
  // Must come before the transmission sums are divided below, so that it sees the links' plain
  // sums together with their total weight.
  finishGroup(group, weightSum, links);
  if (!diffraction) return;
  if (fallbackWeight > 0.0f) {
    // What remains is the weight of the same-point links. With 0.3 from a shared point and two
    // chains of 0.1 each, weightSum is 0.5, fallbackWeight 0.2 and openWeight 0.3.
    pair.openWeight = weightSum - fallbackWeight;
    // The direction sum needs no division by the weight because it is normalised next; the
    // distance does need it to become a mean.
    rotate(s, directionSum, pair.fallbackDirection);
    normalise(pair.fallbackDirection);
    pair.fallbackDistance = distanceSum / fallbackWeight;
    for (float& t : links.transmission) t /= fallbackWeight;
  }
  // Also runs when neither a path nor a fallback was found; the pair then still holds its zero
  // defaults.
  directSound(listener, source, group, pair, scratch);
}

}  // namespace kyxa
