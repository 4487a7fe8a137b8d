/*
 * Fills source groups from the impulse response sets in two ways: a full pass over the snapshot
 * that also ages the path cache, and a narrower pass for groups marked new. Both build a
 * SceneIRQuery on the stack and lend it the caller's scratch lists. With more than one set and a
 * valid mutex, the second pass holds that mutex from before the query is prepared until its last
 * listener is done.
 */
#include "propagation/scene_ir/scene_ir_stage.h"

#include <algorithm>

#include "mesh_simplification/regions/point_pair_path_cache.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_sets.h"
#include "propagation/source_group.h"

namespace kyxa {

void traceSceneIRs(SceneIRSets& sets, PropagationSnapshot& snapshot, PointPairPathCache& cache,
                   const SceneIRQuerySettings& settings, float dt, SceneIRScratch& scratch) {
  constexpr std::uint32_t kPropagation = 0x2;
  if (!(settings.flags & kPropagation) || !mergeSceneIRs(sets, snapshot.unitsPerMetre)) {
    for (SourceGroup* group : snapshot.activeGroups)
      if (group) group->response.reset();
    return;
  }
  SceneIRQuery query;
  prepareSceneIRQuery(sets, &snapshot, &cache, settings, dt, true, query);
  query.propagateAll(scratch);
  cache.evictOlderThan(settings.stamp);
}

void publishSceneIRs(SceneIRSets& sets, PropagationSnapshot& snapshot, const SceneIRQuerySettings& settings, float dt,
                     SceneIRScratch& scratch) {
  const bool merged = sets.update.size() > 1 && sets.mutex.valid();
  if (merged) sets.mutex.lock();
  SceneIRQuery query;
  prepareSceneIRQuery(sets, &snapshot, nullptr, settings, dt, false, query);
  // Each listener's virtual sources follow the previous listener's, and a is where the current run
  // begins. With counts 3 and 2 but a total of 4, the runs are 0 to 2 and then index 3 alone.
  std::size_t a = 0;
  const std::size_t total = std::min(snapshot.virtualSources.size(), snapshot.activeGroups.size());
  for (const ListenerEntry& listener : snapshot.listeners) {
    const std::size_t n = std::min<std::size_t>(listener.virtualSourceCount, total - std::min(a, total));
    scratch.sources.clear();
    scratch.groups.clear();
    for (std::size_t i = a; i < a + n; ++i) {
      SourceGroup* group = snapshot.activeGroups[i];
      if (!group || !group->isNew) continue;
      // Pushed in pairs, so that equal indices in the two lists mean the same group.
      scratch.sources.push_back(&snapshot.virtualSources[i]);
      scratch.groups.push_back(group);
    }
    if (!scratch.groups.empty())
      query.propagateListener(listener, scratch.sources.data(), scratch.groups.data(), scratch.groups.size(), scratch);
    a += n;
  }
  if (merged) sets.mutex.unlock();
}

}  // namespace kyxa
