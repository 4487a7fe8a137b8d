/*
 * Reads, and for integers also writes, the avatar data kept in glTF extras. Lookups start from an
 * extras value, step into the vendor object and check the type of what they find, so missing or
 * mistyped data turns into a default, a null pointer or false rather than an error. The mesh
 * predicates, the sub-mesh reader and the collider reader are built on those lookups, while morph
 * target names come from the extras directly.
 */
#include "assets/gltf/gltf_vendor_metadata.h"

namespace gltf {
namespace {

// Get asserts that the value is an object, so the type is tested first; anything else counts as a
// missing member.
const tinygltf::Value* member(const tinygltf::Value& object, const std::string& key) {
  return object.IsObject() && object.Has(key) ? &object.Get(key) : nullptr;
}

// The member under key of value's vendor metadata object, when that is an object.
const tinygltf::Value* vendorMember(const tinygltf::Value& value, const std::string& key) {
  const tinygltf::Value* metadata = findVendorMetadata(value);
  return metadata ? member(*metadata, key) : nullptr;
}

// Only values stored as integers count: one stored as a real, such as 3.0, gives 0.
std::int32_t integerValue(const tinygltf::Value* value) { return value && value->IsInt() ? value->Get<int>() : 0; }

// Accepts integers and reals alike, unlike integerValue; anything else becomes 0.
float numberValue(const tinygltf::Value& value) {
  return value.IsNumber() ? static_cast<float>(value.GetNumberAsDouble()) : 0.0f;
}

std::string textValue(const tinygltf::Value* value) {
  return value && value->IsString() ? value->Get<std::string>() : std::string();
}

}  // namespace

// An explicit null counts as absent, matching getOrCreateVendorMetadata, which replaces it with an
// object.
const tinygltf::Value* findVendorMetadata(const tinygltf::Value& value) {
  const tinygltf::Value* metadata = member(value, kVendorMetadataKey);
  return metadata && !(metadata->Type() == tinygltf::NULL_TYPE) ? metadata : nullptr;
}

// A value that is not an object is replaced by an empty one, losing what it held. Existing
// metadata of a type other than null is returned unchanged, so the result need not be an object
// and callers have to check, as setVendorInt does.
tinygltf::Value& getOrCreateVendorMetadata(tinygltf::Value& value) {
  if (!value.IsObject()) value = tinygltf::Value(tinygltf::Value::Object());
  auto& object = value.Get<tinygltf::Value::Object>();
  tinygltf::Value& metadata = object[kVendorMetadataKey];
  if (metadata.Type() == tinygltf::NULL_TYPE) metadata = tinygltf::Value(tinygltf::Value::Object());
  return metadata;
}

std::int32_t getVendorInt(const tinygltf::Value& value, const std::string& key, std::int32_t defaultValue) {
  const tinygltf::Value* number = vendorMember(value, key);
  return number && number->IsInt() ? number->Get<int>() : defaultValue;
}

void setVendorInt(tinygltf::Value& value, const std::string& key, std::int32_t number) {
  tinygltf::Value& metadata = getOrCreateVendorMetadata(value);
  if (!metadata.IsObject()) return;
  metadata.Get<tinygltf::Value::Object>()[key] = tinygltf::Value(number);
}

bool vendorArrayHasInt(const tinygltf::Value& value, const std::string& key, std::int32_t number) {
  const tinygltf::Value::Array* array = getVendorArray(value, key);
  if (!array) return false;
  for (const auto& element : *array) {
    if (element.IsInt() && element.Get<int>() == number) return true;
  }
  return false;
}

const tinygltf::Value::Array* getVendorArray(const tinygltf::Value& value, const std::string& key) {
  const tinygltf::Value* array = vendorMember(value, key);
  return array && array->IsArray() ? &array->Get<tinygltf::Value::Array>() : nullptr;
}

// Takes exactly three elements; any other length leaves out untouched, so the caller's default
// stands. An element that is no number becomes 0.
void readFloat3(const tinygltf::Value& value, std::array<float, 3>& out) {
  if (!value.IsArray() || value.ArrayLen() != 3) return;
  for (int i = 0; i < 3; ++i) out[static_cast<size_t>(i)] = numberValue(value.Get(i));
}

void readFloat2(const tinygltf::Value& value, std::array<float, 2>& out) {
  if (!value.IsArray() || value.ArrayLen() != 2) return;
  for (int i = 0; i < 2; ++i) out[static_cast<size_t>(i)] = numberValue(value.Get(i));
}

// A mesh without the entry reads as -1, so it matches no level from 0 upwards.
bool meshHasLod(const tinygltf::Mesh& mesh, std::int32_t level) { return getVendorInt(mesh.extras, "lod", -1) == level; }

bool meshHasStyle(const tinygltf::Mesh& mesh, std::int32_t style) {
  return getVendorInt(mesh.extras, "style", -1) == style;
}

bool meshHasManifestation(const tinygltf::Mesh& mesh, std::int32_t manifestation) {
  return vendorArrayHasInt(mesh.extras, "manifestations", manifestation);
}

bool meshHasView(const tinygltf::Mesh& mesh, std::int32_t view) {
  return vendorArrayHasInt(mesh.extras, "views", view);
}

std::int32_t getMeshHighQuality(const tinygltf::Mesh& mesh) { return getVendorInt(mesh.extras, "highQuality", 0); }

std::uint32_t getSubMeshCount(const tinygltf::Mesh& mesh) {
  const tinygltf::Value::Array* subMeshes = getVendorArray(mesh.extras, "submesh");
  return subMeshes ? static_cast<std::uint32_t>(subMeshes->size()) : 0;
}

// An index past the end leaves the record as it was. Otherwise the name and the four integers are
// always written, empty or 0 when missing, while bounds that are missing or of the wrong length
// keep their earlier values.
void readSubMesh(const tinygltf::Mesh& mesh, std::uint32_t index, SubMeshRecord& record) {
  const tinygltf::Value::Array* subMeshes = getVendorArray(mesh.extras, "submesh");
  if (!subMeshes || index >= subMeshes->size()) return;
  const tinygltf::Value subMesh = (*subMeshes)[index];
  record.materialName = textValue(member(subMesh, "materialName"));
  record.indexStart = static_cast<std::uint32_t>(integerValue(member(subMesh, "indexStart")));
  record.indexCount = static_cast<std::uint32_t>(integerValue(member(subMesh, "indexCount")));
  record.vertexStart = static_cast<std::uint16_t>(integerValue(member(subMesh, "vertexStart")));
  record.vertexCount = static_cast<std::uint16_t>(integerValue(member(subMesh, "vertexCount")));
  if (auto* uv = member(subMesh, "minUVValues")) readFloat2(*uv, record.minUV);
  if (auto* uv = member(subMesh, "maxUVValues")) readFloat2(*uv, record.maxUV);
  if (auto* position = member(subMesh, "minValues")) readFloat3(*position, record.min);
  if (auto* position = member(subMesh, "maxValues")) readFloat3(*position, record.max);
}

// The type string also names the member that holds the shape: type "box" needs a member "box". On
// false the collider may already have had its joint name changed.
bool readCollider(const tinygltf::Node& node, RawCollider& collider) {
  const tinygltf::Value* found = vendorMember(node.extras, "collider");
  if (!found) return false;
  const tinygltf::Value colliderObject = *found;
  const std::string type = textValue(member(colliderObject, "type"));
  collider.jointName = textValue(member(colliderObject, "jointName"));
  const tinygltf::Value* shapeMember = member(colliderObject, type);
  if (!shapeMember) return false;
  const tinygltf::Value shape = *shapeMember;
  if (type == "sphere") {
    const tinygltf::Value* radius = member(shape, "radius");
    if (!radius) return false;
    collider.shape = 0;
    collider.parameters[0] = numberValue(*radius);
    return true;
  }
  if (type == "box") {
    const tinygltf::Value* extents = member(shape, "extents");
    if (!extents) return false;
    collider.shape = 2;
    // Extents that are present but not an array of at least three elements leave a box of 0.1 on
    // every axis.
    collider.parameters = {0.1f, 0.1f, 0.1f};
    if (extents->IsArray() && extents->ArrayLen() >= 3) {
      for (int i = 0; i < 3; ++i) collider.parameters[static_cast<size_t>(i)] = numberValue(extents->Get(i));
    }
    return true;
  }
  if (type == "capsule") {
    const tinygltf::Value* top = member(shape, "topRadius");
    const tinygltf::Value* height = member(shape, "height");
    const tinygltf::Value* bottom = member(shape, "bottomRadius");
    if (!top || !height || !bottom) return false;
    collider.shape = 1;
    collider.parameters = {numberValue(*top), numberValue(*height), numberValue(*bottom)};
    return true;
  }
  return false;
}

// Appends to names without clearing it. Names belong to targets by position, so reading stops at
// the first entry that is not a string; skipping it would shift the later names.
void getMorphTargetNames(const tinygltf::Mesh& mesh, std::vector<std::string>& names) {
  const tinygltf::Value* targetNames = member(mesh.extras, "targetNames");
  if (!targetNames || !targetNames->IsArray()) return;
  for (const auto& name : targetNames->Get<tinygltf::Value::Array>()) {
    if (!name.IsString()) return;
    names.push_back(name.Get<std::string>());
  }
}

}  // namespace gltf
