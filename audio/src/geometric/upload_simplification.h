#pragma once

#include "QuenbyXRAudioObjects.h"
#include "geometric/mesh_data.h"
#include "platform/thread_pool.h"

namespace kyxa {

// The mesh worker thread count an upload of `triangleCount` triangles asks for: none
// without parameters or for at most 4096 triangles, else the parameters' count
// capped at the hardware threads (0: all of them).
std::uint64_t uploadThreadCount(const kyxAudioMeshSimplificationParameters* parameters, std::uint64_t triangleCount);

// Welds, cleans, stitches and collapses a converted mesh into `out` with the
// parameters' tolerance and unit scale; the workers help when they have more than
// one thread. False when memory is short, with `out` unchanged.
bool simplifyUploadedMesh(const MeshData& converted, const kyxAudioMeshSimplificationParameters& parameters,
                          ThreadPool& workers, MeshData& out);

}  // namespace kyxa
