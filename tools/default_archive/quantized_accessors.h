#pragma once

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <vector>

#include "mesh_builder.h"
#include "testkit/glb_writer.h"

// The box the quantized positions of every mesh of a document lie in.
struct PositionBox {
  glm::vec3 low, high;
};
PositionBox positionBox(const std::vector<const MeshBuilder*>& meshes);

// A morph target's moved vertices, ascending, with their position deltas.
struct SparseDeltas {
  std::vector<std::uint16_t> vertices;
  std::vector<glm::vec3> deltas;
};
// The largest delta component of all targets: the deltas are quantized in the cube of
// that half extent around zero.
float deltaExtent(const std::vector<SparseDeltas>& targets);

// The primitive's attributes with positions, normals and tangents as normalised 16-bit
// integers, four components a vertex (padding after the three of positions and normals):
// positions in the box, normals and tangents in the unit cube.
nlohmann::json quantizedAttributes(testkit::GlbWriter& writer, const MeshBuilder& mesh, const PositionBox& box);
// A sparse POSITION target over vertexCount vertices, its deltas as normalised 16-bit
// integers in the cube of the given half extent.
int addSparseDeltas(testkit::GlbWriter& writer, std::size_t vertexCount, const SparseDeltas& target, float extent);
// Declares the document quantized: the standard mesh quantization extension and the
// runtime's own settings, which say how positions, normals and deltas were stored.
void declareMeshQuantization(testkit::GlbWriter& writer, const PositionBox& box, float deltaExtent);
