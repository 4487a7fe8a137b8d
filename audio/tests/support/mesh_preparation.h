#pragma once

#include "mesh_simplification/mesh_preparation.h"
#include "support/test_geometry.h"

using kyxa::math::PreparationSettings;

// The upload's preparation of a simplified mesh, run on a test mesh.
bool prepareMesh(const TestMesh& input, const PreparationSettings& settings, kyxa::MeshData& out);
