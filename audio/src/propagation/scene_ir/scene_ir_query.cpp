/*
 * Fills a query from the settings: it picks the set to search, scales the lengths by the units per
 * metre and turns per-second rates into factors for a step of dt.
 */
#include "propagation/scene_ir/scene_ir_query.h"

#include <cmath>

#include "propagation/propagation_snapshot.h"
#include "propagation/scene_ir/scene_ir_sets.h"

namespace kyxa {

void prepareSceneIRQuery(const SceneIRSets& sets, const PropagationSnapshot* snapshot, PointPairPathCache* cache,
                         const SceneIRQuerySettings& settings, float dt, bool forUpdate, SceneIRQuery& q) {
  constexpr std::uint32_t kSmoothing = 0x80, kDiffraction = 0x1000;
  q.snapshot = snapshot;
  const std::vector<SceneIR*>& list = forUpdate ? sets.update : sets.publish;
  // The update list decides even for a publish pass: with exactly one set there, the stage's own
  // list supplies it; otherwise the merged set is used, which may be null.
  if (sets.update.size() == 1)
    q.set = list.empty() ? nullptr : list.front();
  else
    q.set = sets.merged.get();
  q.queryCache = forUpdate ? cache : nullptr;
  q.bandCount = settings.bandCount;
  q.queryParameter = settings.queryParameter;
  q.order = settings.order;
  q.pointLimit = 3;
  q.rayCount = 20;
  q.expansionLimit = 100;
  const float k = settings.unitsPerMetre;
  q.farDistance = 300.0f * k;
  q.searchMargin = 5.0f * k;
  q.rayOffset = 0.0001f * k;
  q.stamp = settings.stamp;
  q.diffraction = (settings.flags & kDiffraction) ? 1 : 0;
  q.refineListener = 1;
  q.refineSources = 0;
  q.directionSmoothing = q.reflectionBlend = q.parameterSmoothing = 1.0f;
  if (settings.flags & kSmoothing) {
    q.directionSmoothing = std::pow(settings.directionRate, dt);
    q.reflectionBlend = std::pow(settings.reflectionRate, dt);
    // The remainder falls to 0.0001 over settleTime: dt equal to settleTime gives 0.9999, half of
    // it 0.99.
    if (settings.settleTime != 0.0f) q.parameterSmoothing = 1.0f - std::pow(0.0001f, dt / settings.settleTime);
  }
}

}  // namespace kyxa
