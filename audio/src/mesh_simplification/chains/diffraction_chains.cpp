/*
 * Derives the settings for the candidate edge sequence and runs it. Both settings functions
 * convert fixed lengths into mesh units by dividing by the unit scale. The build passes one list
 * from step to step: region borders are filtered, tested with rays, split and joined into the
 * caller's list, which must start empty for the join.
 */
#include "mesh_simplification/chains/diffraction_chains.h"

#include <algorithm>
#include <new>
#include <vector>

namespace kyxa::math {

DiffractionChainSettings uploadChainSettings(float unitScale, float angleDeg, float minEdgeLength, bool refine,
                                             ThreadPool* pool) {
  const float scale = unitScale == 0 ? 1.0f : unitScale;
  // With a unit scale of 2, a minimum edge length of 0.1 becomes 0.05.
  const float s = 1.0f / scale, e = minEdgeLength * s;
  const float angle = std::clamp(angleDeg, 0.0f, 180.0f);
  DiffractionChainSettings out;
  // The region angle is capped at 10 degrees even when the border angle is wider, and the minimum
  // length enters squared.
  out.regions = {1, 1, std::min(angle, 10.0f), 30.0f, e * e, true};
  out.borderAngleDeg = angle;
  out.refine = refine;
  out.filter.minLength = e;
  out.silhouettes = {0.25f * s, 20.0f * s, 0.01f, 0.1f * s, 5.0f, 60.0f, 1e-6f * s, 10, 1000, pool, 0};
  out.split = {2 * e, 0.1f, 0.05f, true, true};
  out.join = {2 * e, 0.05f, e, 30.0f, 0.1f * s, scale, 20.0f, 20.0f, 10.0f, 10.0f};
  return out;
}

DiffractionChainSettings sceneChainSettings(float sceneUnitScale, ThreadPool* pool) {
  // At 0.5 metres per unit, u is 2 and 0.1 metres become 0.2 units.
  const float u = sceneUnitScale > 0 ? 1.0f / sceneUnitScale : 1.0f;
  DiffractionChainSettings out;
  out.regions = {1, 1, 10.0f, 30.0f, (0.1f * u) * (0.1f * u), true};
  out.borderAngleDeg = 10.0f;
  out.refine = true;
  out.spatialOrder = true;
  out.filter.minLength = 0.1f * u;
  out.silhouettes = {0.5f * u, 20.0f * u, 0.2f, 0.1f * u, 5.0f, 10.0f, 1e-5f * u, 10, 1000, pool, 0};
  out.split = {0.2f * u, 0.1f, 0.05f, true, true};
  out.join = {0.2f * u, 0.05f, 0.1f * u, 30.0f, 0.1f * u, sceneUnitScale, 20.0f, 20.0f, 10.0f, 10.0f};
  return out;
}

bool buildDiffractionChains(const EditableMesh& mesh, const DiffractionChainSettings& settings, EdgeChainList& out) {
  try {
    std::vector<AdjacentPair> pairs;
    std::vector<PlanarRegion> regions;
    segmentPlanarRegions(pairs, mesh, settings.regions, regions);
    // Without refining, the border chains are the result and the spatial order is skipped too.
    if (!settings.refine) return buildRegionBorderChains(mesh, settings.borderAngleDeg, regions, out);
    EdgeChainList borders;
    if (!buildRegionBorderChains(mesh, settings.borderAngleDeg, regions, borders)) return false;
    pairs = {};
    regions = {};
    // Filtering first spares the ray test edges that would be dropped anyway.
    mesh.filterChains(settings.filter, borders);
    MeshRayStructure rays;
    if (!rays.build(mesh)) return false;
    MeshBoundarySilhouettes::compute(mesh, rays, settings.silhouettes, borders);
    EdgeChainList split;
    if (!mesh.splitChains(settings.split, borders, split)) return false;
    ChainJoiner joiner;
    if (!joinChains(joiner, mesh, settings.join, split, out)) return false;
    return !settings.spatialOrder || sortChainsSpatially(mesh, out);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace kyxa::math
