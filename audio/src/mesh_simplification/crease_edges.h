#pragma once

#include <cstdint>
#include <vector>

#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {

struct CreaseSettings {
  float minimumAngle = 0.0f;          // degrees between the two face normals
  float minimumLengthSquared = 0.0f;  // shorter edges are left out
};

// The live edges shared by exactly two live triangles whose normals part by at
// least the minimum angle, each with that angle in degrees; edges at a removed
// vertex are skipped.
void findCreaseEdges(const EditableMesh& mesh, const CreaseSettings& settings, std::vector<std::uint32_t>& edges,
                     std::vector<float>& angles);

// The crease edges that bend by at least `angle` degrees, one candidate group each.
void groupCreaseEdges(const EditableMesh& mesh, float angle, const std::vector<std::uint32_t>& edges,
                      const std::vector<float>& angles, std::vector<std::vector<std::uint32_t>>& groups);

}  // namespace kyxa::math
