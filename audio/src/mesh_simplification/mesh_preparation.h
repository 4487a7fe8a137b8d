#pragma once

#include <cstdint>

#include "geometric/mesh_data.h"
#include "platform/thread_pool.h"

namespace kyxa::math {

// How an uploaded mesh is simplified.
struct PreparationSettings {
  float maxError = 0.01f;  // in caller units
  float unitScale = 1.0f;  // caller units per engine unit; 0 is taken as 1
  ThreadPool* meshWorkers = nullptr;  // used when it has more than one thread
};

class EditableMesh;

// Welds the vertices within the tolerance, builds the editable mesh through the
// remap and runs the four clean-up passes and the crack closing (within the same
// tolerance, in at most `stitchPasses` passes). positions: four floats a vertex;
// materials: one per triangle, or null. False when memory is short.
bool buildCleanMesh(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                    std::uint32_t triangleCount, const std::int32_t* materials, float weldTolerance,
                    ThreadPool* workers, EditableMesh& mesh, std::uint64_t stitchPasses = 10);

// The upload's preparation of a simplified mesh: weld, build through the remap, the
// four clean-up passes, stitch, collapse, write back into `out`; with `simplified`
// the collapsed editable mesh is left there. False when memory is short.
bool prepareMesh(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                 std::uint32_t triangleCount, const std::int32_t* materials, const PreparationSettings& settings,
                 MeshData& out, EditableMesh* simplified = nullptr);

// The scene mesh that scene impulse-response placement reads its edges from, with
// s = 1 / unitScale (1 when unitScale is not positive): welded within 0.001 s (the
// meshes of a scene's objects meet at vertices of their own, and a seam left open
// has no edge shared by two triangles), cleaned, stitched in one pass, collapsed
// within 0.1 s in passes until one stops gaining (never across a border between two
// materials), its vertices compacted. materials: one per triangle, or null. False
// when memory is short.
bool prepareSceneMesh(const float* positions, std::uint32_t vertexCount, const std::uint32_t* triangles,
                      std::uint32_t triangleCount, const std::int32_t* materials, float unitScale,
                      ThreadPool* workers, EditableMesh& mesh);

}  // namespace kyxa::math
