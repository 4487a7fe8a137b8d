#pragma once

#include <cstdint>

#include "mesh_simplification/chains/edge_chain_list.h"
#include "mesh_simplification/editable_mesh.h"

namespace kyxa::math {

struct ChainFilterSettings {
  float minLength = 0.0f;
  bool dropShort = true;
  bool dropReflex = true;
  bool dropDegenerate = true;
};

struct ChainSplitSettings {
  float joinDistance = 0.0f;
  float minSplitLength = 0.1f;
  float maxBendRatio = 0.05f;
  bool clusterEdges = true;
  bool splitBent = true;
};

// The capsule of two chains together; chainB is extended by A's edges for the
// computation and shrunk back before returning. False when memory is short.
bool unionCapsule(Capsule& out, const EditableMesh& mesh, const EdgeChain& chainA, EdgeChain& chainB);

// Splits every input chain into clusters of edges closer than the join distance,
// appended to out in the order of their first edges. False when memory is short.
bool clusterChainEdges(const EditableMesh& mesh, const ChainSplitSettings& settings, const EdgeChainList& in,
                       EdgeChainList& out);

// Puts the chains in Morton order of their centroids. False when memory is short.
bool sortChainsSpatially(const EditableMesh& mesh, EdgeChainList& chains);

// The distance between two segments.
float segmentDistance(Vec4 p1, Vec4 q1, Vec4 p2, Vec4 q2);

}  // namespace kyxa::math
