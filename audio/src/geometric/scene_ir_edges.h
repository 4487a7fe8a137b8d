#pragma once

#include <cstdint>
#include <vector>

#include "mesh_simplification/editable_mesh.h"
#include "platform/thread_pool.h"

struct kyxAudioScene_;

namespace kyxa {

class GeometricAudioContext;
class SceneIR;

// The scene's enabled meshes gathered in world space, and the editable mesh that
// placement reads its edges from, prepared from them.
struct SceneIRMesh {
  std::uint32_t vertexCount = 0, triangleCount = 0;
  std::vector<float> positions;  // four floats a vertex
  std::vector<std::uint32_t> triangles;
  std::vector<std::int32_t> materials;  // one per triangle
  math::EditableMesh mesh;
};

// Gathers the scene's meshes with their materials and prepares the editable mesh
// (the collapse keeps the borders between materials); the pool helps when given.
// False when memory is short.
bool prepareSceneIRMesh(GeometricAudioContext& context, kyxAudioScene_& scene, ThreadPool* pool, SceneIRMesh& out);

// The diffraction-edge graph of a placed set: the scene's mesh prepared and its
// candidate diffraction edges found, one point edge per set point ahead of them,
// all linked by rays. The scene is in the set's frame; the workers help when they
// have more than one thread. False when memory is short.
bool buildSceneIREdgeGraph(GeometricAudioContext& context, kyxAudioScene_& scene, SceneIR& set, ThreadPool& workers);

}  // namespace kyxa
