#pragma once

#include <cstdint>

#include "propagation/scene_ir/scene_ir_query.h"

namespace kyxa {

class PointPairPathCache;
struct PropagationSnapshot;
struct SceneIRSets;

// The update stage's lookup: with propagation on (flag 0x2) and a set to search,
// every listener's groups are filled from the sets, the point-pair paths that this
// full update did not use are dropped; otherwise every group's response is reset.
void traceSceneIRs(SceneIRSets& sets, PropagationSnapshot& snapshot, PointPairPathCache& cache,
                   const SceneIRQuerySettings& settings, float dt, SceneIRScratch& scratch);

// The publish stage's lookup for the groups this publish created, so that they
// sound at once; the merged set is held while it is searched.
void publishSceneIRs(SceneIRSets& sets, PropagationSnapshot& snapshot, const SceneIRQuerySettings& settings, float dt,
                     SceneIRScratch& scratch);

}  // namespace kyxa
