#pragma once

#include <cstdint>
#include <vector>

#include "geometric/scene_ir.h"
#include "mesh_simplification/regions/fringe_search.h"
#include "propagation/scene_ir/diffraction_path_search.h"
#include "propagation/direct_response.h"
#include "propagation/energy_response.h"

namespace kyxa {

struct PropagationSnapshot;
struct ListenerEntry;
struct SourceEntry;
class PointPairPathCache;
struct SceneIRSets;
struct SourceGroup;

// Where a listener and a group's source stand, in the world and in the set's frame,
// and what the diffraction search and the point chains found between them.
struct PairGeometry {
  float listenerWorld[4] = {0, 0, 0, 0};
  float listenerLocal[4] = {0, 0, 0, 0};
  float sourceWorld[4] = {0, 0, 0, 0};
  float sourceLocal[4] = {0, 0, 0, 0};
  float pathDirection[4] = {0, 0, 0, 0};
  float fallbackDirection[4] = {0, 0, 0, 0};
  float pathLength = 0.0f;
  float fallbackDistance = 0.0f;
  float openWeight = 0.0f;
  std::uint8_t hasPath = 0;
};

// One step between two set points: the first on the listener's side, and the pair
// record that links them.
struct SceneIRHop {
  std::uint32_t first, second, pair;
};

// What the links of one listener and group add up: the weighted reverberation
// values (slot 0 value A, slot 2 value E, slots 4 to 7 the first-order directions),
// the weighted energy ratios of the links and the early reflections.
struct LinkAccumulators {
  float parameters[8][4] = {};
  float transmission[4] = {0, 0, 0, 0};
  PathEnergyMap reflections;
};

// A set point chosen for a listener or a source, with its weight.
struct WeightedIndex {
  std::uint32_t index;
  float weight;
};
using WeightedIndexList = std::vector<WeightedIndex>;

// What point selections reuse from call to call.
struct PointSelectionScratch {
  std::vector<std::uint32_t> candidates;
  std::vector<float> hits;  // per hit: the point (4 floats), then its unit normal facing the origin
};

struct SceneIRQuery;

// What one worker's lookups reuse: the selections, the link sums, the point graph
// of the set last searched and the search's own buffers.
struct SceneIRScratch {
  PointSelectionScratch selection;
  WeightedIndexList listenerPoints, groupPoints;
  LinkAccumulators links;
  math::MapRegionGraph graph;
  const SceneIR* graphSet = nullptr;
  std::uint64_t graphChange = ~std::uint64_t(0);
  math::FringeSearch::Workspace search;
  math::RegionPath chain;
  // The diffraction-graph search: the listener's visible vertices, then a group's.
  IndexList vertices;
  DiffractionPathSearch::Workspace diffractionSearch;
  GraphPath diffractionPath;
  DirectResponse direct;  // the direct sound before it is smoothed into a group
  std::vector<const SourceEntry*> sources;
  std::vector<SourceGroup*> groups;
};

// The settings of one scene impulse-response lookup pass.
struct SceneIRQuery {
  const PropagationSnapshot* snapshot = nullptr;
  const SceneIR* set = nullptr;
  PointPairPathCache* queryCache = nullptr;  // update-stage passes only
  std::uint64_t bandCount = 4;
  std::uint64_t queryParameter = 3;  // carried, not read by the lookup
  std::uint64_t order = 1;           // carried, not read by the lookup
  std::uint64_t pointLimit = 3;
  std::uint64_t rayCount = 20;
  std::uint64_t expansionLimit = 100;
  float farDistance = 300.0f;
  float searchMargin = 5.0f;
  float rayOffset = 0.0001f;
  float directionSmoothing = 1.0f;
  float reflectionBlend = 1.0f;
  float parameterSmoothing = 1.0f;
  std::uint32_t stamp = 0;
  std::uint8_t diffraction = 0;
  std::uint8_t refineListener = 1;
  std::uint8_t refineSources = 0;

  // Up to maxPoints set points around a world box, weighted by closeness and by
  // what the box's centre sees of them; false when none can be chosen.
  bool selectPoints(const float boxMin[3], const float boxMax[3], std::uint64_t maxPoints, bool refine,
                    WeightedIndexList& out, PointSelectionScratch& scratch) const;

  // Every listener of the snapshot with its virtual sources and their groups.
  void propagateAll(SceneIRScratch& scratch) const;
  // One listener with count sources and their groups (parallel arrays).
  void propagateListener(const ListenerEntry& listener, const SourceEntry* const* sources, SourceGroup* const* groups,
                         std::size_t count, SceneIRScratch& scratch) const;
  // The links between the listener's selected points and the group's.
  void propagatePair(const ListenerEntry& listener, const SourceEntry& source, SourceGroup& group,
                     SceneIRScratch& scratch) const;

  // A link of weight w between a listener point and the same group point, a
  // neighbouring one, or one at the end of a chain of hops through the point graph.
  void evaluateSamePoint(const PairGeometry& pair, const SourceGroup& group, std::uint32_t point, float w,
                         LinkAccumulators& out) const;
  void evaluateOneHop(const PairGeometry& pair, const SourceGroup& group, const SceneIRHop& hop, float w,
                      LinkAccumulators& out) const;
  void evaluateChain(const PairGeometry& pair, const math::RegionPath& chain, float w, LinkAccumulators& out) const;
  // The direction (in the set's frame) in which the listener hears a chain of hops
  // begin, and the length of the chain shortened to what the listener and the
  // source see of it; answers the length.
  float chainDirection(const math::RegionPath& chain, const PairGeometry& pair, float direction[4]) const;
  // The group's direct sound from the diffraction-graph path or, without one, the
  // detour the links found: free-field energy lowered by the bends and the detour
  // and, where links were open, the straight line's thickness loss; smoothed into
  // the group's early-path response.
  void directSound(const ListenerEntry& listener, const SourceEntry& source, SourceGroup& group,
                   const PairGeometry& pair, SceneIRScratch& scratch) const;
  void computeDirectSound(const ListenerEntry& listener, const SourceEntry& source, const PairGeometry& pair,
                          const float transmission[4], const GraphPath& path, DirectResponse& out) const;

  // Moves the group's reverberation values towards what the links of total weight
  // weightSum added up (towards silence without links) and blends the links' early
  // reflections into its path map.
  void finishGroup(SourceGroup& group, float weightSum, LinkAccumulators& links) const;

 private:
  // The early reflections of a pair record seen from the listener-side point.
  void addReflections(const PairGeometry& pair, const SourceGroup& group, std::uint32_t record,
                      std::uint32_t point, float w, LinkAccumulators& out) const;
};

// The first-order directions of a pair (coefficients 1 to 3 read as y, z, x) turned
// by the rotation that takes the direction from a to b into the one from a to the
// listener, then into the world by the set's rotation.
void rotateFirstOrder(const float a[4], const float b[4], const float listenerLocal[4], const SceneIR& set,
                      float sh1[4]);

// What a query takes from the context and the update.
struct SceneIRQuerySettings {
  std::uint32_t flags = 0;
  std::uint64_t bandCount = 4;
  std::uint64_t queryParameter = 3;
  std::uint64_t order = 1;
  float unitsPerMetre = 1.0f;
  std::uint32_t stamp = 0;
  // Per-second rates of the direction smoothing and the reflection blend, and the
  // time in which the reverberation parameters settle by 80 dB (0: at once).
  float directionRate = 1.0f;
  float reflectionRate = 0.1f;
  float settleTime = 3.0f;
};

// Fills the query for an update-stage pass (with the point-pair cache) or a
// publish-stage pass over the snapshot, dt seconds after the last.
void prepareSceneIRQuery(const SceneIRSets& sets, const PropagationSnapshot* snapshot, PointPairPathCache* cache,
                         const SceneIRQuerySettings& settings, float dt, bool forUpdate, SceneIRQuery& query);

// Casts rayCount rays over the icosahedron's faces from origin (a generator seeded
// from seed) and packs the hits at the front of the buffer; answers their number.
std::uint32_t sampleSurfaceHits(const PropagationSnapshot& scene, const float origin[4], std::uint64_t rayCount,
                                std::uint64_t seed, float rayOffset, std::vector<float>& hits);

// Heaviest first.
void sortByWeightDescending(WeightedIndex* first, WeightedIndex* last);

}  // namespace kyxa
