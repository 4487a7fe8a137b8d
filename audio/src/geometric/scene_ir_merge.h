#pragma once

#include <cstdint>
#include <vector>

#include "geometric/scene_ir.h"
#include "mesh_simplification/vertex_welder.h"
#include "platform/memory.h"

namespace kyxa {

// What merges reuse between calls.
struct SceneIRMergeWorkspace {
  AlignedArray<float> positions;  // four floats each
  AlignedArray<std::uint32_t> remap;
  math::VertexWelder welder;
};

// Merges the sets that are enabled and simulated into one set in scene
// coordinates: points within the point tolerance (edges: their midpoints within
// the edge tolerance) become one, links and data are renumbered, and each pair
// keeps the range set of the set it came from. False, with the output unchanged,
// for no sets or sets whose bands, order or direction count disagree.
bool mergeSceneIRs(const SceneIR* const* sets, std::size_t count, float pointTolerance, float edgeTolerance,
                   SceneIR& output, SceneIRMergeWorkspace& workspace);

}  // namespace kyxa
