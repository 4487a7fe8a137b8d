/*
 * Declares typed access to the avatar metadata: generic lookups by key, the mesh predicates and
 * readers built on them, and the records they fill. Lookups return null, a default or false when
 * something is missing, so callers can query extras that hold no avatar data at all.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/gltf/gltf_document.h"

// The avatar system's data inside glTF extras: one object under one fixed key.
namespace gltf {

inline constexpr const char* kVendorMetadataKey = "KYX_avatar";

// One sub-mesh record of a mesh's "submesh" metadata.
struct SubMeshRecord {
  std::string materialName;
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
  std::uint16_t vertexStart = 0;
  std::uint16_t vertexCount = 0;
  // Bounds stay zero unless the metadata holds arrays of the right length.
  std::array<float, 2> minUV{};
  std::array<float, 2> maxUV{};
  std::array<float, 3> min{};
  std::array<float, 3> max{};
};

// A collider as a node's metadata declares it: shape 0 sphere, 1 capsule, 2 box.
struct RawCollider {
  std::string jointName;
  std::int32_t shape = 1;
  // A sphere uses only the first value, its radius; a capsule holds top radius, height and bottom
  // radius; a box holds its extents.
  std::array<float, 3> parameters{};
  // readCollider does not fill this; it stays zero until the caller sets it.
  std::array<float, 16> transform{};
};

const tinygltf::Value* findVendorMetadata(const tinygltf::Value& value);
tinygltf::Value& getOrCreateVendorMetadata(tinygltf::Value& value);
std::int32_t getVendorInt(const tinygltf::Value& value, const std::string& key, std::int32_t defaultValue);
void setVendorInt(tinygltf::Value& value, const std::string& key, std::int32_t number);
bool vendorArrayHasInt(const tinygltf::Value& value, const std::string& key, std::int32_t number);
// The pointer refers to storage inside value, so changing or destroying value can invalidate it.
const tinygltf::Value::Array* getVendorArray(const tinygltf::Value& value, const std::string& key);
void readFloat3(const tinygltf::Value& value, std::array<float, 3>& out);
void readFloat2(const tinygltf::Value& value, std::array<float, 2>& out);

bool meshHasLod(const tinygltf::Mesh& mesh, std::int32_t level);
bool meshHasStyle(const tinygltf::Mesh& mesh, std::int32_t style);
bool meshHasManifestation(const tinygltf::Mesh& mesh, std::int32_t manifestation);
bool meshHasView(const tinygltf::Mesh& mesh, std::int32_t view);
std::int32_t getMeshHighQuality(const tinygltf::Mesh& mesh);
std::uint32_t getSubMeshCount(const tinygltf::Mesh& mesh);
void readSubMesh(const tinygltf::Mesh& mesh, std::uint32_t index, SubMeshRecord& record);
bool readCollider(const tinygltf::Node& node, RawCollider& collider);
void getMorphTargetNames(const tinygltf::Mesh& mesh, std::vector<std::string>& names);

}  // namespace gltf
