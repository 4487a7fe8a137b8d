#pragma once

#include <cstdint>
#include <vector>

#include "mesh_simplification/chains/edge_chain_list.h"
#include "mesh_simplification/mesh_edge_bvh.h"

namespace kyxa::math {

struct ChainJoinSettings {
  float searchRadius = 0.2f;
  float maxRadiusRatio = 0.05f;
  float maxOverlap = 0.1f;
  float maxAngleDeg = 30.0f;
  float maxRadius = 0.1f;
  float gapWeight = 1.0f;
  float bendWeight = 20.0f;
  float axisWeight = 20.0f;
  float overlapWeight = 10.0f;
  float directionWeight = 10.0f;
};

// The working state of one joining call.
struct ChainJoiner {
  struct alignas(16) Record {
    std::uint32_t parent;
    Vec4 bisector;
    Capsule capsule;
    std::uint32_t output;
  };
  std::vector<Record> records;
  std::vector<EdgeRecord> elements;
  EdgeRecordBVH tree;
  std::vector<std::uint32_t> found;
};

// Joins chains that continue one another into one output chain per group; out
// must start empty and in is only read. False when memory is short.
bool joinChains(ChainJoiner& joiner, const EditableMesh& mesh, const ChainJoinSettings& settings,
                const EdgeChainList& in, EdgeChainList& out);

}  // namespace kyxa::math
