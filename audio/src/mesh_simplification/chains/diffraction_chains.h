#pragma once

#include "mesh_simplification/chains/boundary_silhouettes.h"
#include "mesh_simplification/chains/chain_filters.h"
#include "mesh_simplification/chains/chain_joining.h"
#include "mesh_simplification/chains/edge_chain_list.h"
#include "mesh_simplification/chains/planar_regions.h"

namespace kyxa::math {

// Every setting of the candidate diffraction-edge sequence.
struct DiffractionChainSettings {
  RegionSettings regions;
  float borderAngleDeg = 10.0f;
  bool refine = true;  // filter, exposure test, split and join
  bool spatialOrder = false;
  ChainFilterSettings filter;
  SilhouetteSettings silhouettes;
  ChainSplitSettings split;
  ChainJoinSettings join;
};

// The settings of a mesh upload's diffraction data: lengths divided by the unit
// scale (0 counts as 1); refine is the upload's flag 8.
DiffractionChainSettings uploadChainSettings(float unitScale, float angleDeg, float minEdgeLength, bool refine,
                                             ThreadPool* pool);
// The settings of a scene's impulse-response mesh, from the scene's unit scale in
// metres per scene unit (not positive counts as 1).
DiffractionChainSettings sceneChainSettings(float sceneUnitScale, ThreadPool* pool);

// The candidate diffraction edges of a prepared mesh: planar regions and their
// border chains, then (when refining) the filter, the exposure test against the
// mesh's own triangles, the split and the join, and last the spatial order when
// asked. False when memory is short.
bool buildDiffractionChains(const EditableMesh& mesh, const DiffractionChainSettings& settings, EdgeChainList& out);

}  // namespace kyxa::math
