#include "geometric/upload_simplification.h"

#include <algorithm>
#include <thread>

#include "mesh_simplification/mesh_preparation.h"

namespace kyxa {

std::uint64_t uploadThreadCount(const kyxAudioMeshSimplificationParameters* parameters, std::uint64_t triangleCount) {
  if (!parameters || triangleCount <= 4096) return 0;
  const std::uint64_t hardware = std::max(1u, std::thread::hardware_concurrency());
  return parameters->threadCount == 0 ? hardware : std::min(parameters->threadCount, hardware);
}

bool simplifyUploadedMesh(const MeshData& converted, const kyxAudioMeshSimplificationParameters& parameters,
                          ThreadPool& workers, MeshData& out) {
  const std::uint64_t vertexCount = converted.vertexCount();
  const std::uint64_t triangleCount = converted.triangles.size();
  AlignedArray<float> positions;
  AlignedArray<std::uint32_t> triangles;
  AlignedArray<std::int32_t> materials;
  if (!positions.resize(4 * vertexCount) || !triangles.resize(3 * triangleCount) ||
      !materials.resize(triangleCount))
    return false;
  for (std::uint64_t v = 0; v < vertexCount; ++v) {
    std::copy_n(&converted.vertices[3 * v], 3, &positions[4 * v]);
    positions[4 * v + 3] = 0.0f;
  }
  for (std::uint64_t t = 0; t < triangleCount; ++t) {
    for (int c = 0; c < 3; ++c) triangles[3 * t + c] = std::uint32_t(converted.triangles[t][c]);
    materials[t] = std::int32_t(converted.triangleMaterials[t]);
  }
  math::PreparationSettings settings;
  settings.maxError = std::max(parameters.tolerance, 0.0f);
  settings.unitScale = parameters.unitScale;
  settings.meshWorkers = &workers;
  return math::prepareMesh(positions.data(), std::uint32_t(vertexCount), triangles.data(),
                           std::uint32_t(triangleCount), materials.data(), settings, out);
}

}  // namespace kyxa
