#pragma once

#include "QuenbyXRAudioObjects.h"
#include "geometric/geometry.h"
#include "geometric/mesh_data.h"
#include "platform/thread_pool.h"

namespace kyxa {

// The mesh worker thread count an upload of `triangleCount` triangles asks for: none
// without parameters or for at most 4096 triangles, else the parameters' count
// capped at the hardware threads (0: all of them).
std::uint64_t uploadThreadCount(const kyxAudioMeshSimplificationParameters* parameters, std::uint64_t triangleCount);

// Prepares what the parameters' flags ask of a converted mesh: with bit 0 it is
// welded, cleaned, stitched and collapsed into `simplified`; with bit 1 the
// diffraction edges and their quads are extracted into `diffraction` from the
// simplified mesh, or else from a cleaned copy of the converted one (which stays as
// it is). The workers help when they have more than one thread. False when memory
// is short, with the outputs unusable.
bool prepareUploadedMesh(const MeshData& converted, const kyxAudioMeshSimplificationParameters& parameters,
                         ThreadPool& workers, MeshData& simplified, DiffractionMeshData& diffraction);

// Links the diffraction edges through rays against the main mesh's query (flags
// bit 4); false when memory is short.
bool linkDiffractionEdges(const BVH& mainQuery, DiffractionMeshData& diffraction, float unitScale,
                          ThreadPool& workers);

}  // namespace kyxa
