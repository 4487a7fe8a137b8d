#pragma once

#include <cstdint>
#include <vector>

#include "geometric/scene_ir.h"

namespace kyxa {

struct PropagationSnapshot;
class PointPairPathCache;
struct SceneIRSets;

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
};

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
