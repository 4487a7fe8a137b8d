/*
 * Settings and readers work as a pair: the structures carry defaults, and the readers overwrite
 * them where the JSON has a fitting member. Readers that return bool report whether a value was
 * found.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/gltf/gltf_model.h"

// The document-wide declaration of how vertex attributes and morph-target deltas
// are quantized, and the JSON readers of vendor extensions.
namespace gltf {

inline constexpr const char* kMeshQuantizationExtension = "QVX_mesh_quantization";

enum QuantizationMethod : std::int32_t { Float = 0, Byte = 1, Short = 2, Half = 3, Snorm10 = 4 };

struct QuantizationBox {
  // The box starts inverted, at the largest float for min and its negative for max, so bounds that
  // were not read show as min above max.
  std::array<float, 3> min{3.4028234663852886e38f, 3.4028234663852886e38f, 3.4028234663852886e38f};
  std::array<float, 3> max{-3.4028234663852886e38f, -3.4028234663852886e38f, -3.4028234663852886e38f};
};

struct MeshQuantizationSettings {
  std::int32_t version = 1;
  // The method fields hold the raw number from the JSON, with no check that it is a
  // QuantizationMethod.
  std::int32_t method = 0;
  std::int32_t meshMethodPosition = 0;
  std::int32_t meshMethodNormalTangent = 0;
  std::unordered_map<std::string, QuantizationBox> attributeBoxes;
  QuantizationBox meshBox;
};

bool hasMeshQuantization(const Model& model);
tinygltf::Value meshQuantizationExtension(const Model& model);
// Returns false and leaves settings untouched unless the extension is both used and required.
bool readMeshQuantizationSettings(const Model& model, MeshQuantizationSettings& settings);

// The pointer leads into the map, so it lasts only as long as that entry; null means the name is
// absent.
const tinygltf::Value* findExtension(const tinygltf::ExtensionMap& extensions, const std::string& name);
const tinygltf::Value& getMember(const tinygltf::Value& value, const std::string& key);
bool getIntMember(const tinygltf::Value& object, const std::string& key, std::int32_t& out);
bool getNumberArrayMember(const tinygltf::Value& object, const std::string& key, std::vector<float>& out);
bool getFloat3Member(const tinygltf::Value& object, const std::string& key, std::array<float, 3>& out);

}  // namespace gltf
