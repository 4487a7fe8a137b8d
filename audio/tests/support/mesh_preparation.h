#pragma once

#include <cstdint>

#include "geometric/mesh_data.h"
#include "platform/thread_pool.h"
#include "support/test_geometry.h"

// The upload's preparation of a simplified mesh, run on the cores: weld, build
// through the remap, the four clean-up passes, stitch, collapse, write back.
struct PreparationSettings {
  float maxError = 0.01f;
  float unitScale = 1.0f;
  kyxa::ThreadPool* meshWorkers = nullptr;  // used when it has more than one thread
};

bool prepareMesh(const TestMesh& input, const PreparationSettings& settings, kyxa::MeshData& out);
