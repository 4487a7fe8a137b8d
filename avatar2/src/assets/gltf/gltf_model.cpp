/*
 * Answers questions about a parsed glTF document: where an accessor's bytes lie, what a material,
 * primitive, node or skin declares, and whether the format versions are supported. Element reads
 * go from elementSize and byteStride through accessorElements to viewRange, which checks a range
 * against its view and buffer before a pointer comes out. Lookups report absence through null, -1,
 * false, an empty AccessorData or a default value. The pointers refer into document, so they hold
 * only while its buffers, materials and accessors are neither resized nor replaced.
 */
#include "assets/gltf/gltf_model.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "assets/gltf/gltf_vendor_metadata.h"

namespace gltf {
namespace {

// Unknown types give -1, which elementSize and byteStride turn into a refusal.
std::int32_t componentsOf(std::int32_t type) {
  switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT2: return 4;
    case TINYGLTF_TYPE_MAT3: return 9;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return -1;
  }
}

std::int32_t componentSizeOf(std::int32_t componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_INT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    case TINYGLTF_COMPONENT_TYPE_DOUBLE: return 8;
    default: return -1;
  }
}

// An empty message is dropped, so adding one does not turn hasErrors or hasWarnings true. The
// newline after each message keeps successive ones apart.
void appendLine(std::string& text, std::string_view line) {
  if (line.empty()) return;
  text.append(line);
  text.push_back('\n');
}

bool listHas(const std::vector<std::string>& list, std::string_view name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// All or nothing: a list of any length but three gives the fallback in all three places, even when
// some values are present.
std::array<float, 3> vec3OrDefault(const std::vector<double>& list, float fallback) {
  if (list.size() != 3) return {fallback, fallback, fallback};
  return {static_cast<float>(list[0]), static_cast<float>(list[1]), static_cast<float>(list[2])};
}

// The version check of one key: an empty text when it passes.
std::string versionProblem(const char* what, const char* key, std::int32_t version) {
  // Version 2 of mesh_format_version ends in "mesh_format_version 2, current supported version:
  // 1"; version 0 ends in "minimum supported version: 1".
  if (version == 1) return {};
  return std::string(what) + key + " " + std::to_string(version) +
         (version > 1 ? ", current supported version: " : ", minimum supported version: ") + "1";
}

}  // namespace

std::int32_t componentSize(const tinygltf::Accessor& accessor) { return componentSizeOf(accessor.componentType); }

// Bytes of one element without padding: FLOAT and VEC3 give 4 * 3 = 12. Both parts are tested
// before the product, because -1 * -1 would pass for a size of 1.
std::int32_t elementSize(const tinygltf::Accessor& accessor) {
  const std::int32_t size = componentSize(accessor);
  const std::int32_t components = componentsOf(accessor.type);
  return size < 0 || components < 0 ? -1 : size * components;
}

// For a sparse accessor this counts the stored replacements, not the elements it describes: 1000
// vertices of which 20 are replaced give 20. accessorElements depends on this when it walks the
// sparse values.
std::uint32_t elementCount(const tinygltf::Accessor& accessor) {
  return static_cast<std::uint32_t>(accessor.sparse.isSparse ? accessor.sparse.count : accessor.count);
}

// The product is taken in 64 bits, since 400 million elements of 16 bytes make 6.4 billion, more
// than 32 bits hold.
std::int64_t byteLength(const tinygltf::Accessor& accessor) {
  return std::int64_t{elementCount(accessor)} * elementSize(accessor);
}

// Distance between element starts, or kInvalidStride when the accessor's types are unknown or the
// view's stride cannot be used.
std::uint32_t byteStride(const tinygltf::Accessor& accessor, const tinygltf::BufferView& view) {
  const std::int32_t component = componentSize(accessor);
  const std::int32_t element = elementSize(accessor);
  if (component < 0 || element < 0) return kInvalidStride;
  // A stride of zero means tightly packed in glTF, so the element size takes its place.
  if (view.byteStride == 0) return static_cast<std::uint32_t>(element);
  // Components must stay aligned from one element to the next: with 4-byte floats a stride of 16
  // passes and 14 is refused. The upper limit keeps a real stride from being equal to
  // kInvalidStride.
  if (view.byteStride % static_cast<std::size_t>(component) != 0 || view.byteStride > 0xFFFFFFFEu) {
    return kInvalidStride;
  }
  return static_cast<std::uint32_t>(view.byteStride);
}

std::int32_t sparseIndexComponentType(const tinygltf::Accessor& accessor) {
  return accessor.sparse.isSparse ? accessor.sparse.indices.componentType : -1;
}

void Model::addError(std::string_view text) { appendLine(errorText_, text); }
void Model::addWarning(std::string_view text) { appendLine(warningText_, text); }

std::int32_t Model::meshFormatVersion() const { return getVendorInt(document.asset.extras, "mesh_format_version", 1); }

std::int32_t Model::imageFormatVersion() const {
  return getVendorInt(document.asset.extras, "image_format_version", 1);
}

// Checks the mesh version before the image version and stops at the first failure, so one call
// adds at most one error. An absent key counts as version 1 and passes.
bool Model::checkFormatVersions() {
  for (auto [key, version] : {std::pair{"mesh_format_version", meshFormatVersion()},
                              std::pair{"image_format_version", imageFormatVersion()}}) {
    const std::string problem = versionProblem("Cannot decode models with ", key, version);
    if (!problem.empty()) {
      addError(problem);
      return false;
    }
  }
  return true;
}

std::uint32_t Model::accessorByteStride(const tinygltf::Accessor& accessor) const {
  // A sparse accessor is measured by the view of its replacement values, the same view
  // accessorElements reads, not by its base view.
  const int viewIndex = accessor.sparse.isSparse ? accessor.sparse.values.bufferView : accessor.bufferView;
  if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= document.bufferViews.size()) return kInvalidStride;
  return byteStride(accessor, document.bufferViews[static_cast<std::size_t>(viewIndex)]);
}

// The common gate for reads through a view index. offset counts from the start of the view, not of
// the buffer. It knows nothing of elements, so callers pass the full span they intend to read.
const std::uint8_t* Model::viewRange(std::int32_t viewIndex, std::uint64_t offset, std::uint64_t length) const {
  if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= document.bufferViews.size()) return nullptr;
  const tinygltf::BufferView& view = document.bufferViews[static_cast<std::size_t>(viewIndex)];
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= document.buffers.size()) return nullptr;
  const std::vector<unsigned char>& data = document.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::uint64_t viewEnd = std::uint64_t{view.byteOffset} + view.byteLength;
  const std::uint64_t start = std::uint64_t{view.byteOffset} + offset;
  // The whole view must fit in the buffer, even if the requested range is small. A start at the
  // very end of the buffer is refused too, also for a length of zero.
  if (data.empty() || viewEnd > data.size() || start >= data.size()) return nullptr;
  // Comparing with what is left of the view avoids an offset + length sum that could wrap. For a
  // view of 50 bytes and offset 40, a length of 10 passes and 12 is refused because 12 > 50 - 40.
  if (offset > view.byteLength || length > view.byteLength - offset) return nullptr;
  return data.data() + start;
}

// Resolves view, offset, size and stride, then has viewRange check the span from the first to the
// last element. For a sparse accessor the result is the packed list of replacements; sparseIndices
// tells which elements they belong to.
AccessorData Model::accessorElements(const tinygltf::Accessor& accessor) const {
  const bool sparse = accessor.sparse.isSparse;
  const std::int32_t viewIndex = sparse ? accessor.sparse.values.bufferView : accessor.bufferView;
  // The clamp only keeps a negative offset from becoming a huge unsigned one; the test below still
  // refuses the accessor.
  const std::uint64_t offset = sparse ? static_cast<std::uint64_t>(std::max(accessor.sparse.values.byteOffset, 0))
                                      : std::uint64_t{accessor.byteOffset};
  const std::int32_t size = elementSize(accessor);
  const std::uint32_t stride = accessorByteStride(accessor);
  if (size < 0 || stride == kInvalidStride || (sparse && accessor.sparse.values.byteOffset < 0)) return {};
  const std::uint32_t count = elementCount(accessor);
  // The last element needs its size but not a full stride. Three elements of 12 bytes at stride 16
  // span 2 * 16 + 12 = 44 bytes, so a buffer that ends right after the last element is accepted
  // where 48 bytes would not fit. Zero is split off because count - 1 would wrap.
  const std::uint64_t length = count == 0 ? 0 : std::uint64_t{count - 1} * stride + static_cast<std::uint64_t>(size);
  const std::uint8_t* data = viewRange(viewIndex, offset, length);
  // A count of zero can still give non-null data, so a true result does not promise an element to
  // read.
  return data ? AccessorData{data, count, stride} : AccessorData{};
}

// Takes the length from the caller instead of the accessor's types and stride, so neither is
// checked here. The caller must know that byteCount matches the layout it reads.
const std::uint8_t* Model::packedElements(const tinygltf::Accessor& accessor, std::uint64_t byteCount) const {
  const bool sparse = accessor.sparse.isSparse;
  if (sparse && accessor.sparse.values.byteOffset < 0) return nullptr;
  const std::int32_t viewIndex = sparse ? accessor.sparse.values.bufferView : accessor.bufferView;
  const std::uint64_t offset = sparse ? static_cast<std::uint64_t>(accessor.sparse.values.byteOffset)
                                      : std::uint64_t{accessor.byteOffset};
  return viewRange(viewIndex, offset, byteCount);
}

const std::uint8_t* Model::accessorData(const tinygltf::Accessor& accessor) const {
  return accessorElements(accessor).data;
}

// The indices lie without gaps, so the checked length is count * component size: 20 unsigned
// shorts need 40 bytes. Null for an accessor that is not sparse. A negative count is refused
// before the cast, which would make it enormous.
const std::uint8_t* Model::sparseIndices(const tinygltf::Accessor& accessor) const {
  if (!accessor.sparse.isSparse || accessor.sparse.indices.byteOffset < 0 || accessor.sparse.count < 0) {
    return nullptr;
  }
  const std::int32_t size = componentSizeOf(accessor.sparse.indices.componentType);
  if (size < 0) return nullptr;
  return viewRange(accessor.sparse.indices.bufferView, static_cast<std::uint64_t>(accessor.sparse.indices.byteOffset),
                   std::uint64_t(accessor.sparse.count) * static_cast<std::uint64_t>(size));
}

// Checks only that the first byte lies in the buffer. The view's byteLength is not consulted, so
// the caller has to bound its own reads.
const std::uint8_t* Model::bufferViewData(const tinygltf::BufferView& view, std::size_t offset) const {
  if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= document.buffers.size()) return nullptr;
  const std::vector<unsigned char>& data = document.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::uint64_t start = std::uint64_t{view.byteOffset} + offset;
  if (data.empty() || start >= data.size()) return nullptr;
  return data.data() + start;
}

// Packs the elements without the gaps of an interleaved view: two 12-byte elements at stride 16
// are taken from bytes 0 to 11 and 16 to 27 and fill 24 bytes. out is cleared first, so an
// unusable accessor leaves it empty and not with old contents.
void Model::copyAccessor(const tinygltf::Accessor& accessor, std::vector<std::uint8_t>& out) const {
  out.clear();
  const AccessorData elements = accessorElements(accessor);
  if (!elements) return;
  const auto size = static_cast<std::size_t>(elementSize(accessor));
  out.resize(size * elements.count);
  // With no gaps between elements one copy does the work. The empty test keeps memcpy from
  // receiving the null pointer that an empty vector may return.
  if (elements.stride == size) {
    if (!out.empty()) std::memcpy(out.data(), elements.data, out.size());
    return;
  }
  for (std::uint32_t i = 0; i < elements.count; ++i) std::memcpy(out.data() + i * size, elements.element(i), size);
}

// Expands a sparse accessor into vertexCount packed vectors of three floats. Elements not named by
// the sparse indices become zero; a base view is not read. A dense accessor goes through
// copyAccessor as it is, whatever its types, and then true alone does not mean that out holds
// data.
bool Model::readFloat3Accessor(const tinygltf::Accessor& accessor, std::uint32_t vertexCount,
                               std::vector<std::uint8_t>& out) const {
  if (!accessor.sparse.isSparse) {
    copyAccessor(accessor, out);
    return true;
  }
  // The loop below has the 2-byte index and the 12-byte element built in, so other layouts are
  // refused before out is touched.
  if (accessor.sparse.indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
      accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.type != TINYGLTF_TYPE_VEC3 ||
      vertexCount == 0) {
    return false;
  }
  const AccessorData values = accessorElements(accessor);
  const std::uint8_t* indices = sparseIndices(accessor);
  if (!values || !indices) return false;
  out.assign(std::size_t{vertexCount} * 12, 0);
  for (std::uint32_t i = 0; i < values.count; ++i) {
    // Copied by bytes because the index data need not be aligned for a 16-bit read.
    std::uint16_t target;
    std::memcpy(&target, indices + 2 * i, 2);
    // The index comes from the file and decides where the write goes, so it is tested first. On
    // failure out keeps what was written so far and must not be used. With 4 vertices, target 2
    // fills bytes 24 to 35 and target 4 is refused. If a target repeats, the later value wins.
    if (target >= vertexCount) return false;
    std::memcpy(out.data() + std::size_t{target} * 12, values.element(i), 12);
  }
  return true;
}

// The material getters below go through this check, so a primitive without a material can pass its
// -1 and receive the defaults.
const tinygltf::Material* Model::material(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= document.materials.size()) return nullptr;
  return &document.materials[static_cast<std::size_t>(index)];
}

// 0 is opaque, 1 mask and 2 blend. An empty mode counts as opaque, the glTF default, while -1
// covers both a missing material and an unknown mode.
std::int32_t Model::materialAlphaMode(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  if (!found) return -1;
  const std::string& mode = found->alphaMode;
  if (mode.empty() || mode == "OPAQUE") return 0;
  if (mode == "MASK") return 1;
  if (mode == "BLEND") return 2;
  return -1;
}

// This and the other texture getters return an index into the document's textures, not its images.
// -1 stands for a missing material as well as for an unset texture.
std::int32_t Model::baseColorTextureIndex(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? found->pbrMetallicRoughness.baseColorTexture.index : -1;
}

std::int32_t Model::normalTextureIndex(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? found->normalTexture.index : -1;
}

std::int32_t Model::occlusionTextureIndex(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? found->occlusionTexture.index : -1;
}

std::int32_t Model::metallicRoughnessTextureIndex(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? found->pbrMetallicRoughness.metallicRoughnessTexture.index : -1;
}

std::int32_t Model::emissiveTextureIndex(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? found->emissiveTexture.index : -1;
}

// Opaque white is the fallback because the factor multiplies the texture colour and then leaves it
// unchanged.
std::array<float, 4> Model::baseColorFactor(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  if (!found || found->pbrMetallicRoughness.baseColorFactor.size() != 4) return {1.0f, 1.0f, 1.0f, 1.0f};
  const auto& factor = found->pbrMetallicRoughness.baseColorFactor;
  return {static_cast<float>(factor[0]), static_cast<float>(factor[1]), static_cast<float>(factor[2]),
          static_cast<float>(factor[3])};
}

float Model::normalScale(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? static_cast<float>(found->normalTexture.scale) : 1.0f;
}

float Model::occlusionStrength(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? static_cast<float>(found->occlusionTexture.strength) : 1.0f;
}

float Model::metallicFactor(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? static_cast<float>(found->pbrMetallicRoughness.metallicFactor) : 1.0f;
}

float Model::roughnessFactor(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? static_cast<float>(found->pbrMetallicRoughness.roughnessFactor) : 1.0f;
}

// Black, meaning no emission, for a missing material or a factor that does not have three values.
std::array<float, 3> Model::emissiveFactor(std::int32_t index) const {
  const tinygltf::Material* found = material(index);
  return found ? vec3OrDefault(found->emissiveFactor, 0.0f) : std::array<float, 3>{};
}

// Changes the document itself, so baseColorFactor returns the product from then on and repeated
// calls add up: 0.5 applied twice leaves 0.25. Alpha is not touched.
bool Model::scaleBaseColor(std::int32_t index, const std::array<float, 3>& rgb) {
  if (index < 0 || static_cast<std::size_t>(index) >= document.materials.size()) return false;
  auto& factor = document.materials[static_cast<std::size_t>(index)].pbrMetallicRoughness.baseColorFactor;
  if (factor.size() < 3) return false;
  for (std::size_t i = 0; i < 3; ++i) factor[i] *= rgb[i];
  return true;
}

// Null also for a primitive drawn without indices, whose index is -1.
const tinygltf::Accessor* Model::indexAccessor(const tinygltf::Primitive& primitive) const {
  if (primitive.indices < 0 || static_cast<std::size_t>(primitive.indices) >= document.accessors.size()) {
    return nullptr;
  }
  return &document.accessors[static_cast<std::size_t>(primitive.indices)];
}

const tinygltf::Accessor* Model::attributeAccessor(const tinygltf::Primitive& primitive,
                                                   const std::string& name) const {
  auto found = primitive.attributes.find(name);
  if (found == primitive.attributes.end() || found->second < 0 ||
      static_cast<std::size_t>(found->second) >= document.accessors.size()) {
    return nullptr;
  }
  return &document.accessors[static_cast<std::size_t>(found->second)];
}

std::uint32_t Model::getIndexCount(const tinygltf::Primitive& primitive) const {
  const tinygltf::Accessor* indices = indexAccessor(primitive);
  return indices ? static_cast<std::uint32_t>(indices->count) : 0;
}

// Reads the range declared in the accessor and does not scan the indices. Without one the pair is
// 0 here and -1 from getMaxIndex, so max - min + 1 comes to 0.
std::int32_t Model::getMinIndex(const tinygltf::Primitive& primitive) const {
  const tinygltf::Accessor* indices = indexAccessor(primitive);
  return indices && indices->minValues.size() == 1 ? static_cast<std::int32_t>(indices->minValues[0]) : 0;
}

std::int32_t Model::getMaxIndex(const tinygltf::Primitive& primitive) const {
  const tinygltf::Accessor* indices = indexAccessor(primitive);
  return indices && indices->maxValues.size() == 1 ? static_cast<std::int32_t>(indices->maxValues[0]) : -1;
}

// Takes the count of whichever attribute comes first in the map, which suffices because glTF
// requires the attributes of a primitive to have equal counts.
std::uint32_t Model::getVertexCount(const tinygltf::Primitive& primitive) const {
  if (primitive.attributes.empty()) return 0;
  const tinygltf::Accessor* first = attributeAccessor(primitive, primitive.attributes.begin()->first);
  return first ? static_cast<std::uint32_t>(first->count) : 0;
}

// Requires an exact type and converts nothing, so for a given primitive at most one of the three
// getters below returns data.
AccessorData Model::indicesOfType(const tinygltf::Primitive& primitive, std::int32_t componentType) const {
  const tinygltf::Accessor* indices = indexAccessor(primitive);
  if (!indices || indices->componentType != componentType) return {};
  return accessorElements(*indices);
}

AccessorData Model::getIndices8(const tinygltf::Primitive& primitive) const {
  return indicesOfType(primitive, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
}

AccessorData Model::getIndices16(const tinygltf::Primitive& primitive) const {
  return indicesOfType(primitive, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
}

AccessorData Model::getIndices32(const tinygltf::Primitive& primitive) const {
  return indicesOfType(primitive, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
}

// A missing bound falls back to the lowest finite float here and the highest in getPositionMax.
// The box is then unbounded and not collapsed to a point, so culling against it would not hide the
// mesh.
std::array<float, 3> Model::getPositionMin(const tinygltf::Primitive& primitive) const {
  const tinygltf::Accessor* positions = attributeAccessor(primitive, "POSITION");
  return vec3OrDefault(positions ? positions->minValues : std::vector<double>{}, -3.4028235e38f);
}

std::array<float, 3> Model::getPositionMax(const tinygltf::Primitive& primitive) const {
  const tinygltf::Accessor* positions = attributeAccessor(primitive, "POSITION");
  return vec3OrDefault(positions ? positions->maxValues : std::vector<double>{}, 3.4028235e38f);
}

// False covers a missing colour attribute as well as one with four components.
bool Model::isColor0Vec3(const tinygltf::Primitive& primitive) const {
  const tinygltf::Accessor* colors = attributeAccessor(primitive, "COLOR_0");
  return colors && colors->type == TINYGLTF_TYPE_VEC3;
}

AccessorData Model::getAttributeData(const tinygltf::Primitive& primitive, const std::string& name,
                                     std::int32_t componentType, std::int32_t type) const {
  const tinygltf::Accessor* accessor = attributeAccessor(primitive, name);
  if (!accessor || accessor->componentType != componentType || accessor->type != type) return {};
  return accessorElements(*accessor);
}

bool Model::isExtensionUsed(std::string_view name) const { return listHas(document.extensionsUsed, name); }

bool Model::isExtensionRequired(std::string_view name) const { return listHas(document.extensionsRequired, name); }

// Matches any part of a name, so "arm" finds "forearm". Matches are added to what nodes already
// holds, and the result is the smallest index in the whole set, so pass an empty set to learn
// about this search alone.
std::int32_t Model::findNodesByName(std::string_view text, std::set<std::int32_t>& nodes) const {
  for (std::size_t i = 0; i < document.nodes.size(); ++i) {
    if (document.nodes[i].name.find(text) != std::string::npos) nodes.insert(static_cast<std::int32_t>(i));
  }
  return nodes.empty() ? -1 : *nodes.begin();
}

std::vector<RawCollider> Model::collectColliders(std::string_view meshName) const {
  std::set<std::int32_t> nodes;
  std::vector<RawCollider> colliders;
  if (findNodesByName(meshName, nodes) < 0) return colliders;
  for (std::int32_t index : nodes) {
    if (static_cast<std::size_t>(index) >= document.nodes.size()) continue;
    const tinygltf::Node& node = document.nodes[static_cast<std::size_t>(index)];
    if (node.name.rfind("_jnt") == 0) continue;
    RawCollider collider;
    // Identity, so the collider has a valid transform while readCollider fills it.
    collider.transform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (!readCollider(node, collider)) continue;
    // Set after the read, so the node's matrix replaces whatever transform the collider had. It is
    // relative to the parent; ancestors are not applied.
    collider.transform = nodeLocalMatrix(index);
    colliders.push_back(std::move(collider));
  }
  return colliders;
}

// Column-major, as in both glTF and glm. An index out of range gives the identity.
std::array<float, 16> Model::nodeLocalMatrix(std::int32_t nodeIndex) const {
  std::array<float, 16> result{};
  glm::mat4 matrix(1.0f);
  if (nodeIndex >= 0 && static_cast<std::size_t>(nodeIndex) < document.nodes.size()) {
    const tinygltf::Node& node = document.nodes[static_cast<std::size_t>(nodeIndex)];
    // A full matrix takes precedence, and translation, rotation and scale are then ignored.
    if (node.matrix.size() >= 16) {
      for (int i = 0; i < 16; ++i) glm::value_ptr(matrix)[i] = static_cast<float>(node.matrix[static_cast<size_t>(i)]);
    } else {
      glm::vec3 translation(0.0f);
      glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
      glm::vec3 scale(1.0f);
      const auto& t = node.translation;
      const auto& r = node.rotation;
      const auto& s = node.scale;
      if (t.size() >= 3) translation = glm::vec3(t[0], t[1], t[2]);
      // glTF stores x, y, z, w but this constructor takes w first. A quarter turn about z is
      // stored as 0, 0, 0.7071, 0.7071 and passed as 0.7071, 0, 0, 0.7071.
      if (r.size() >= 4) rotation = glm::quat(static_cast<float>(r[3]), static_cast<float>(r[0]),
                                              static_cast<float>(r[1]), static_cast<float>(r[2]));
      if (s.size() >= 3) scale = glm::vec3(s[0], s[1], s[2]);
      // Scale acts first, then rotation, then translation. With scale 2 and translation (1, 0, 0),
      // the point (1, 0, 0) goes to (3, 0, 0); the reverse order would give 4.
      matrix = glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation) *
               glm::scale(glm::mat4(1.0f), scale);
    }
  }
  std::memcpy(result.data(), glm::value_ptr(matrix), sizeof(result));
  return result;
}

// count and data are written only on success, so a caller's values survive a false result.
bool Model::inverseBindMatrixData(const tinygltf::Skin& skin, std::uint32_t& count, const std::uint8_t*& data) const {
  if (skin.inverseBindMatrices < 0 || static_cast<std::size_t>(skin.inverseBindMatrices) >= document.accessors.size()) {
    return false;
  }
  const tinygltf::Accessor& accessor = document.accessors[static_cast<std::size_t>(skin.inverseBindMatrices)];
  // A matrix is 16 floats of 4 bytes, so 3 matrices need 192 bytes. They are taken as packed,
  // without regard to the view's stride or the accessor's declared type.
  const std::uint8_t* start = viewRange(accessor.bufferView, accessor.byteOffset, std::uint64_t{accessor.count} * 64);
  if (!start) return false;
  count = static_cast<std::uint32_t>(accessor.count);
  data = start;
  return true;
}

}  // namespace gltf
