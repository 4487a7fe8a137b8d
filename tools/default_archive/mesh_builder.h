#pragma once

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/glb_writer.h"

inline constexpr int kGltfFloat = 5126;
inline constexpr int kGltfUnsignedByte = 5121;
inline constexpr int kGltfUnsignedShort = 5123;
// The key of the runtime's vendor metadata inside glTF extras.
inline constexpr const char* kVendorKey = "KYX_avatar";

// The vertices of one skinned primitive, with the vertex ranges of its sub-meshes.
struct MeshBuilder {
  // Tangents are four floats a vertex: the direction of growing u and the handedness.
  std::vector<float> positions, normals, tangents, uvs, weights;
  std::vector<std::uint8_t> joints;
  std::vector<std::uint16_t> indices;
  nlohmann::json subMeshes = nlohmann::json::array();

  std::size_t vertexCount() const { return positions.size() / 3; }

  // A box around centre with the three half axes, every vertex bound to one joint.
  void addBox(const glm::vec3& centre, const std::array<glm::vec3, 3>& axes, std::uint8_t joint);
  // A box along the bone from a to b, of the given half thickness.
  void addBone(const glm::vec3& a, const glm::vec3& b, float halfThickness, std::uint8_t joint);
  // Closes the sub-mesh that holds the vertices and indices added since the last one.
  void closeSubMesh(const std::string& materialName);
};

// A POSITION-like accessor with its bounds.
int addVec3WithBounds(testkit::GlbWriter& writer, const std::vector<float>& values);
// The primitive's attributes as floats, each in an accessor of its own.
nlohmann::json attributes(testkit::GlbWriter& writer, const MeshBuilder& mesh);
// The texture coordinates, joint indices and joint weights of the primitive.
nlohmann::json skinAndTexCoordAttributes(testkit::GlbWriter& writer, const MeshBuilder& mesh);
int addIndices(testkit::GlbWriter& writer, const MeshBuilder& mesh);
// The vendor metadata of a mesh: level of detail 0, style 0, manifestation 0, both
// views and its sub-meshes.
nlohmann::json vendorMetadata(const MeshBuilder& mesh);
