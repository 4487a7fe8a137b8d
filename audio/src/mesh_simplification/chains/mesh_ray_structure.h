#pragma once

#include <vector>

#include "geometric/bvh.h"
#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {

// A triangle hierarchy over the live triangles of an editable mesh, for ray tests
// against the mesh as it stood at the build. Queries may run on several threads.
struct MeshRayStructure {
  std::vector<float> vertices;  // three floats each
  std::vector<BVH::Triangle> triangles;
  BVH tree;

  bool build(const EditableMesh& mesh);
  // Whether anything lies between the two distances along the unit direction.
  bool anyHit(Vec4 origin, Vec4 direction, float minimum, float maximum) const;
};

}  // namespace kyxa::math
