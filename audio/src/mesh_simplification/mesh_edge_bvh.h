#pragma once

#include <cstdint>
#include <vector>

#include "geometric/bvh.h"
#include "mesh_simplification/editable_mesh.h"
#include "platform/memory.h"

namespace kyxa::math {

// A bounding-volume hierarchy over edges of an editable mesh, named by a list of
// edge indices; queries answer positions in that list.
class MeshEdgeBVH {
 public:
  // The edge geometry is copied: the mesh may change after the build. False when
  // memory is short.
  bool build(const EditableMesh& mesh, const std::uint32_t* edges, std::uint32_t count);
  // Appends the list position of every edge whose segment overlaps the box; false
  // when memory is short.
  bool queryBox(const Box4& box, std::vector<std::uint32_t>& out) const;

 protected:
  // Builds over count edges, the k-th being edgeAt(k).
  template <class EdgeAt>
  bool buildOver(const EditableMesh& mesh, std::uint32_t count, EdgeAt&& edgeAt);

 private:
  AlignedArray<float> endpoints_;
  BVH tree_;
};

// An edge of a diffraction-edge chain.
struct EdgeRecord {
  std::uint32_t edge;
  std::uint32_t chain;
};

// The same hierarchy over edge records; queries answer record positions.
class EdgeRecordBVH : public MeshEdgeBVH {
 public:
  bool build(const EditableMesh& mesh, const EdgeRecord* records, std::uint32_t count);
};

}  // namespace kyxa::math
