/*
 * Builds part meshes from one recipe: a straight chain of joints with a box on each, to which
 * blend shapes or surplus vertices are then added. Shapes are sized by the vertex count at the
 * time of the call, so geometry has to be complete before they are added.
 */
#include "combine_fixtures.h"

#include <string>

namespace avatar1_files {
namespace {

// A chain of joints, each 0.1 above its parent, with a box on every joint.
MeshFile chain(const std::string& prefix, std::uint32_t joints, float boxSize) {
  MeshFile mesh;
  for (std::uint32_t j = 0; j < joints; ++j) {
    Joint joint;
    joint.name = prefix + std::to_string(j);
    // The first joint gets parent -1 and is the root; each later one hangs from the joint just
    // before it.
    joint.parent = static_cast<std::int32_t>(j) - 1;
    joint.transform.position[1] = j == 0 ? 0.0f : 0.1f;
    mesh.skeleton.joints.push_back(joint);
    // Joint positions are relative to the parent but box centres are not, so the offset
    // accumulates: joint 3 sits 0.1 above joint 2, its box at 0.3.
    const float centre[3] = {0, 0.1f * static_cast<float>(j), 0}, half[3] = {boxSize, boxSize, boxSize};
    addBox(mesh, centre, half, static_cast<std::uint8_t>(j));
  }
  mesh.submeshLastIndices = {static_cast<std::uint32_t>(mesh.indices.size())};
  return mesh;
}

void addShapes(MeshFile& mesh, std::uint32_t count, float step) {
  for (std::uint32_t s = 0; s < count; ++s) {
    mesh.blendShapeNames.push_back("shape" + std::to_string(s));
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
      AvatarBlendShapeVertex delta{};
      // Deltas lie shape after shape, one per vertex, and grow with the shape: a step of 0.01
      // gives 0.01, 0.02, 0.03.
      delta.y = step * static_cast<float>(s + 1);
      mesh.blendShapeVertices.push_back(delta);
    }
  }
}

// Vertices without faces but one triangle, as many as asked.
MeshFile wide(const std::string& root, std::uint32_t vertices) {
  MeshFile mesh = chain(root, 1, 0.1f);
  // The padding repeats the first vertex and no index refers to it; a count below the box's own
  // vertices would leave indices dangling.
  mesh.vertices.resize(vertices, mesh.vertices.front());
  mesh.submeshLastIndices = {static_cast<std::uint32_t>(mesh.indices.size())};
  return mesh;
}

}  // namespace

CombineFixtures combineFixtures() {
  CombineFixtures f;
  f.body = chain("body", 5, 0.1f);
  addShapes(f.body, 3, 0.01f);
  // The last 36 indices, twelve triangles, become the second submesh.
  f.body.submeshLastIndices = {static_cast<std::uint32_t>(f.body.indices.size() - 36),
                               static_cast<std::uint32_t>(f.body.indices.size())};
  // The same prefix and joint count give the same joint names as the body, under slightly larger
  // boxes.
  f.clothing = chain("body", 5, 0.12f);
  f.eyewear = chain("eyewear", 1, 0.05f);
  f.beard = chain("beard", 1, 0.04f);
  addShapes(f.beard, 3, 0.02f);
  f.beardMismatch = chain("beard", 1, 0.04f);
  addShapes(f.beardMismatch, 2, 0.02f);
  f.wideBody = wide("body", 40000);
  f.wideClothing = wide("clothing", 30000);
  f.jointyBody = chain("body", 40, 0.01f);
  f.jointyEyewear = chain("eyewear", 30, 0.01f);
  return f;
}

}  // namespace avatar1_files
