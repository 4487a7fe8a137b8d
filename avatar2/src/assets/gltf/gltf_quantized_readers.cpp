/*
 * Decodes quantized glTF accessors into plain floats, for mesh vertices and for morph-target
 * deltas. Both readers resolve the accessor index, take the method, version and boxes from the
 * model's quantization settings, and check type, element size and count before asking the model
 * for the packed bytes. Vertex data goes straight to the caller's strided buffer; deltas go
 * through a temporary float vector, because sparse ones still have to be scattered to their
 * vertices.
 */
#include "assets/gltf/gltf_quantized_readers.h"

#include <cstring>
#include <string_view>

#include "assets/gltf/gltf_quantized_forms.h"

namespace gltf {
namespace {

// Null for an index outside the accessor list, which covers the -1 that an attribute lookup gives
// for a missing name.
const tinygltf::Accessor* accessorAt(const Model& model, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= model.document.accessors.size()) return nullptr;
  return &model.document.accessors[static_cast<std::size_t>(index)];
}

}  // namespace

bool readQuantizedVertexAttribute(const Model& model, const char* name, std::int32_t accessorIndex, float* output,
                                  std::uint32_t outputStride, std::uint32_t count) {
  const tinygltf::Accessor* accessor = accessorAt(model, accessorIndex);
  MeshQuantizationSettings settings;
  if (!accessor || !readMeshQuantizationSettings(model, settings)) return false;
  const std::string_view attribute(name);
  // Normals are decoded with this fixed box from -1 to 1 instead of the mesh box in the settings.
  static const QuantizationBox unitBox{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
  std::int32_t method;
  const QuantizationBox* box;
  VertexKind kind;
  std::int32_t type;
  if (attribute == "POSITION") {
    method = settings.meshMethodPosition, box = &settings.meshBox, kind = VertexKind::Position, type = TINYGLTF_TYPE_VEC3;
  } else if (attribute == "NORMAL") {
    method = settings.meshMethodNormalTangent, box = &unitBox, kind = VertexKind::Normal, type = TINYGLTF_TYPE_VEC3;
  } else if (attribute == "TANGENT") {
    method = settings.meshMethodNormalTangent, box = nullptr, kind = VertexKind::Tangent, type = TINYGLTF_TYPE_VEC4;
  } else {
    return false;
  }
  if (accessor->type != type) return false;
  // Strides smaller than the decoded element would overlap the elements.
  const std::uint32_t decoded = kind == VertexKind::Tangent ? 16 : 12;
  // The stride is passed on in floats, so it must be a multiple of 4: 16 bytes become 4 floats.
  if (outputStride % 4 != 0 || outputStride < decoded) return false;
  const std::size_t size = vertexElementSize(method);
  if (size == 0 || elementCount(*accessor) < count) return false;
  const std::uint8_t* data = model.packedElements(*accessor, std::uint64_t{count} * size);
  if (!data) return false;
  return dequantizeVertexAttribute(method, settings.version, kind, box, count, data, output, outputStride / 4);
}

bool readQuantizedMorphTargetAttribute(const Model& model, const char* name, std::int32_t accessorIndex,
                                       std::uint32_t vertexCount, std::vector<std::uint8_t>& out) {
  const tinygltf::Accessor* accessor = accessorAt(model, accessorIndex);
  MeshQuantizationSettings settings;
  if (!accessor || !readMeshQuantizationSettings(model, settings)) return false;
  // Boxes are keyed by attribute name; without one the deltas have no range to decode into, so the
  // read fails.
  auto box = settings.attributeBoxes.find(name);
  if (box == settings.attributeBoxes.end()) return false;
  if (accessor->type != TINYGLTF_TYPE_VEC3 || accessor->componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
  const std::size_t size = deltaElementSize(settings.method);
  if (size == 0 || accessor->count < vertexCount) return false;
  // Dense elements past the destination's vertices are not decoded; every sparse value
  // is, since its index tells where it goes.
  const bool sparse = accessor->sparse.isSparse;
  const std::uint32_t count = sparse ? elementCount(*accessor) : vertexCount;
  const std::uint8_t* data = model.packedElements(*accessor, std::uint64_t{count} * size);
  if (!data) return false;
  std::vector<float> decoded;
  if (!dequantizeDeltas(settings.version, settings.method, box->second, count, data, decoded)) return false;
  if (!sparse) {
    out.resize(decoded.size() * sizeof(float));
    std::memcpy(out.data(), decoded.data(), out.size());
    return true;
  }
  if (accessor->sparse.indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) return false;
  const std::uint8_t* indices = model.sparseIndices(*accessor);
  if (!indices) return false;
  // Vertices that no sparse value names keep a zero delta; 12 bytes are one float triple.
  out.assign(std::size_t{vertexCount} * 12, 0);
  for (std::uint32_t k = 0; k < count; ++k) {
    std::uint16_t vertex;
    std::memcpy(&vertex, indices + 2 * k, 2);
    // An index outside the accessor fails the read, while one only past the destination is
    // skipped: with 100 elements and 80 vertices, 90 is skipped and 100 fails.
    if (vertex >= accessor->count) return false;
    if (vertex >= vertexCount) continue;
    std::memcpy(out.data() + std::size_t{vertex} * 12, decoded.data() + std::size_t{k} * 3, 12);
  }
  return true;
}

}  // namespace gltf
