/*
 * Builds box meshes in flat per-vertex arrays and writes them out as glTF accessors. Boxes and
 * bones are appended first, a bone being a box laid between two points. closeSubMesh then records
 * everything added since the previous close as one range. Once the last range is closed, the free
 * functions store the arrays through the writer and return the JSON that a mesh primitive and its
 * extras need.
 */
#include "mesh_builder.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

// Each axis runs from the centre to the middle of a face, so it is a half extent and must not be
// zero, or normalize divides by zero. The six faces share no vertices because each needs its own
// normal: a box adds 24 vertices and 36 indices.
void MeshBuilder::addBox(const glm::vec3& centre, const std::array<glm::vec3, 3>& axes, std::uint8_t joint) {
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {1.0f, -1.0f}) {
      const glm::vec3 normal = glm::normalize(side * axes[static_cast<std::size_t>(axis)]);
      const glm::vec3 faceCentre = centre + side * axes[static_cast<std::size_t>(axis)];
      const glm::vec3 u = axes[static_cast<std::size_t>((axis + 1) % 3)];
      const glm::vec3 v = axes[static_cast<std::size_t>((axis + 2) % 3)];
      const std::array<glm::vec3, 4> corners = {faceCentre - u - v, faceCentre + u - v, faceCentre + u + v,
                                                faceCentre - u + v};
      // Texture u grows along u and v along -v; the bitangent points up the image, along v.
      const glm::vec3 tangent = glm::normalize(u);
      // glTF derives the bitangent as cross(normal, tangent) times this sign. Opposite faces share
      // u and v but not the normal, so their signs differ.
      const float handedness = glm::dot(glm::cross(normal, tangent), v) > 0 ? 1.0f : -1.0f;
      // Taken before the corners are appended. Indices have 16 bits, which limits a mesh to 2730
      // boxes (65520 vertices).
      const auto first = static_cast<std::uint16_t>(vertexCount());
      const std::array<float, 8> faceUvs = {0, 1, 1, 1, 1, 0, 0, 0};
      for (std::size_t k = 0; k < 4; ++k) {
        positions.insert(positions.end(), {corners[k].x, corners[k].y, corners[k].z});
        normals.insert(normals.end(), {normal.x, normal.y, normal.z});
        tangents.insert(tangents.end(), {tangent.x, tangent.y, tangent.z, handedness});
        uvs.insert(uvs.end(), {faceUvs[2 * k], faceUvs[2 * k + 1]});
        // Rigid binding: the first slot has the full weight, and the other three name joint 0 with
        // weight zero.
        joints.insert(joints.end(), {joint, 0, 0, 0});
        weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
      }
      // Counter-clockwise seen from outside.
      const bool outward = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), normal) > 0;
      const std::array<std::uint16_t, 6> quad =
          outward ? std::array<std::uint16_t, 6>{0, 1, 2, 0, 2, 3} : std::array<std::uint16_t, 6>{0, 2, 1, 0, 3, 2};
      for (std::uint16_t corner : quad) indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
}

// The box ends exactly at a and b: from y = 1.0 to y = 1.4, along is 0.2 and the centre sits at
// 1.2. The points must differ, as a zero length has no direction.
void MeshBuilder::addBone(const glm::vec3& a, const glm::vec3& b, float halfThickness, std::uint8_t joint) {
  const glm::vec3 along = 0.5f * (b - a);
  const glm::vec3 direction = glm::normalize(along);
  // A helper parallel to the bone would give a zero cross product, so near-vertical bones use x
  // instead of y.
  const glm::vec3 helper = std::abs(direction.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  const glm::vec3 u = glm::normalize(glm::cross(direction, helper)) * halfThickness;
  const glm::vec3 v = glm::normalize(glm::cross(direction, u)) * halfThickness;
  addBox(a + along, {along, u, v}, joint);
}

// Call it after the boxes it should cover. The range starts where the last one ended: after a
// first close over two boxes, the next begins at vertex 48 and index 72.
void MeshBuilder::closeSubMesh(const std::string& materialName) {
  std::size_t firstVertex = 0, firstIndex = 0;
  if (!subMeshes.empty()) {
    const auto& last = subMeshes.back();
    firstVertex = last["vertexStart"].get<std::size_t>() + last["vertexCount"].get<std::size_t>();
    firstIndex = last["indexStart"].get<std::size_t>() + last["indexCount"].get<std::size_t>();
  }
  // Starts inverted so that the first vertex sets both bounds. It takes lowest() because min() is
  // the smallest positive float, which would be wrong for all-negative coordinates.
  glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (std::size_t v = firstVertex; v < vertexCount(); ++v) {
    const glm::vec3 p(positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]);
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  subMeshes.push_back({{"materialName", materialName},
                       {"indexStart", firstIndex},
                       {"indexCount", indices.size() - firstIndex},
                       {"vertexStart", firstVertex},
                       {"vertexCount", vertexCount() - firstVertex},
                       {"minUVValues", {0, 0}},
                       {"maxUVValues", {1, 1}},
                       {"minValues", {low.x, low.y, low.z}},
                       {"maxValues", {high.x, high.y, high.z}}});
}

// glTF requires min and max on a POSITION accessor; they are gathered per component, with i % 3
// picking x, y or z.
int addVec3WithBounds(testkit::GlbWriter& writer, const std::vector<float>& values) {
  const int accessor = writer.addAccessor(values, kGltfFloat, "VEC3", 3);
  std::array<float, 3> low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::max()};
  std::array<float, 3> high{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::lowest()};
  for (std::size_t i = 0; i < values.size(); ++i) {
    low[i % 3] = std::min(low[i % 3], values[i]);
    high[i % 3] = std::max(high[i % 3], values[i]);
  }
  auto& entry = writer.document()["accessors"][static_cast<std::size_t>(accessor)];
  entry["min"] = low;
  entry["max"] = high;
  return accessor;
}

// Writes plain float positions and normals; the mesh's tangents are not stored on this path.
nlohmann::json attributes(testkit::GlbWriter& writer, const MeshBuilder& mesh) {
  nlohmann::json result = {{"POSITION", addVec3WithBounds(writer, mesh.positions)},
                           {"NORMAL", writer.addAccessor(mesh.normals, kGltfFloat, "VEC3", 3)}};
  result.update(skinAndTexCoordAttributes(writer, mesh));
  return result;
}

// Joint indices are single bytes, so a vertex can name skin joints 0 to 255 only.
nlohmann::json skinAndTexCoordAttributes(testkit::GlbWriter& writer, const MeshBuilder& mesh) {
  return {{"TEXCOORD_0", writer.addAccessor(mesh.uvs, kGltfFloat, "VEC2", 2)},
          {"JOINTS_0", writer.addAccessor(mesh.joints, kGltfUnsignedByte, "VEC4", 4)},
          {"WEIGHTS_0", writer.addAccessor(mesh.weights, kGltfFloat, "VEC4", 4)}};
}

int addIndices(testkit::GlbWriter& writer, const MeshBuilder& mesh) {
  return writer.addAccessor(mesh.indices, kGltfUnsignedShort, "SCALAR", 1);
}

// Copies the sub-mesh records as they stand, so call it after the last closeSubMesh.
nlohmann::json vendorMetadata(const MeshBuilder& mesh) {
  return {{"lod", 0}, {"style", 0}, {"manifestations", {0}}, {"views", {0, 1}}, {"submesh", mesh.subMeshes}};
}
