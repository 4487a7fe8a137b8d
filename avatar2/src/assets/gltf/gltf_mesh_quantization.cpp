/*
 * Reads the quantization settings from the document's extension object by means of small JSON
 * readers. The readers check type and presence and report absence as false, so
 * readMeshQuantizationSettings can set defaults first and let present members overwrite them.
 * Malformed boxes thus keep their defaults instead of failing the read.
 */
#include "assets/gltf/gltf_mesh_quantization.h"

namespace gltf {

// Being listed as used is not enough; the extension must be listed as required too.
bool hasMeshQuantization(const Model& model) {
  return model.isExtensionUsed(kMeshQuantizationExtension) && model.isExtensionRequired(kMeshQuantizationExtension);
}

tinygltf::Value meshQuantizationExtension(const Model& model) {
  const tinygltf::Value* found = findExtension(model.document.extensions, kMeshQuantizationExtension);
  // The empty object makes each reader return false, so a declared extension without a body yields
  // defaults.
  return found ? *found : tinygltf::Value(tinygltf::Value::Object());
}

bool readMeshQuantizationSettings(const Model& model, MeshQuantizationSettings& settings) {
  if (!hasMeshQuantization(model)) return false;
  const tinygltf::Value extension = meshQuantizationExtension(model);
  // A missing version becomes 1, while a missing method leaves the value the caller passed in.
  if (!getIntMember(extension, "quantize_version", settings.version)) settings.version = 1;
  getIntMember(extension, "quantize_method", settings.method);
  getIntMember(extension, "quantize_mesh_method_POSITION", settings.meshMethodPosition);
  getIntMember(extension, "quantize_mesh_method_NORMAL_TANGENT", settings.meshMethodNormalTangent);
  // These boxes are reset before reading, so no bounds survive from an earlier read; their names
  // also complete the member keys, as in "quantize_min_POSITION".
  for (const char* name : {"POSITION", "NORMAL", "TANGENT"}) settings.attributeBoxes[name] = QuantizationBox{};
  settings.meshBox = QuantizationBox{};
  for (auto& [name, box] : settings.attributeBoxes) {
    getFloat3Member(extension, "quantize_min_" + name, box.min);
    getFloat3Member(extension, "quantize_max_" + name, box.max);
  }
  getFloat3Member(extension, "quantize_mesh_min_POSITION", settings.meshBox.min);
  getFloat3Member(extension, "quantize_mesh_max_POSITION", settings.meshBox.max);
  return true;
}

const tinygltf::Value* findExtension(const tinygltf::ExtensionMap& extensions, const std::string& name) {
  auto found = extensions.find(name);
  return found == extensions.end() ? nullptr : &found->second;
}

const tinygltf::Value& getMember(const tinygltf::Value& value, const std::string& key) { return value.Get(key); }

bool getIntMember(const tinygltf::Value& object, const std::string& key, std::int32_t& out) {
  if (!object.IsObject() || !object.Has(key)) return false;
  const tinygltf::Value& member = getMember(object, key);
  if (!member.IsNumber()) return false;
  // A number not stored as an integer, such as 2.5, gives 0 and still counts as found.
  out = member.IsInt() ? member.Get<int>() : 0;
  return true;
}

// Appends to out, so callers pass an empty vector. One element that is not a number clears it and
// fails the read.
bool getNumberArrayMember(const tinygltf::Value& object, const std::string& key, std::vector<float>& out) {
  if (!object.IsObject() || !object.Has(key)) return false;
  const tinygltf::Value& member = getMember(object, key);
  if (!member.IsArray()) return false;
  for (const auto& element : member.Get<tinygltf::Value::Array>()) {
    if (!element.IsNumber()) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<float>(element.GetNumberAsDouble()));
  }
  return true;
}

bool getFloat3Member(const tinygltf::Value& object, const std::string& key, std::array<float, 3>& out) {
  std::vector<float> values;
  // Exactly three numbers are required; otherwise out keeps its former value.
  if (!getNumberArrayMember(object, key, values) || values.size() != 3) return false;
  out = {values[0], values[1], values[2]};
  return true;
}

}  // namespace gltf
