/*
 * Hands a test mesh's arrays to the engine's mesh preparation, with null for materials when the
 * mesh has none.
 */
#include "support/mesh_preparation.h"

bool prepareMesh(const TestMesh& input, const PreparationSettings& settings, kyxa::MeshData& out) {
  return kyxa::math::prepareMesh(input.positions.data(), input.vertexCount(), input.triangles.data(),
                                 input.triangleCount(), input.materials.empty() ? nullptr : input.materials.data(),
                                 settings, out);
}
