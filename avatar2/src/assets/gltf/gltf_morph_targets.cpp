/*
 * Finds and reads the attribute deltas of morph targets in a glTF document. One path hands out
 * pointers into the document's buffers for sparse accessors, as indices alone or together with
 * quantized values; the other expands deltas into a byte vector of floats. On the first path a
 * failed lookup gives an empty optional, which callers can tell from a view with no elements.
 */
#include "assets/gltf/gltf_morph_targets.h"

#include <cstring>

#include "assets/gltf/gltf_mesh_quantization.h"
#include "assets/gltf/gltf_quantized_readers.h"

namespace gltf {
namespace {

// Null covers a missing target or attribute, an accessor index outside the document, and an
// accessor that is not sparse.
const tinygltf::Accessor* sparseTargetAccessor(const Model& model, const tinygltf::Primitive& primitive,
                                               std::int32_t target, const char* name) {
  if (!primitiveMorphTargetHasAttribute(primitive, target, name)) return nullptr;
  const int index = primitive.targets[static_cast<std::size_t>(target)].at(name);
  if (index < 0 || static_cast<std::size_t>(index) >= model.document.accessors.size()) return nullptr;
  const tinygltf::Accessor& accessor = model.document.accessors[static_cast<std::size_t>(index)];
  return accessor.sparse.isSparse ? &accessor : nullptr;
}

// Other component types give no value, which makes morphTargetSparseIndices refuse the accessor.
std::optional<IndexComponentType> indexComponentType(std::int32_t componentType) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return IndexComponentType::UnsignedShort;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return IndexComponentType::UnsignedByte;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return IndexComponentType::UnsignedInt;
    default: return std::nullopt;
  }
}

}  // namespace

// p must be below count, as it is not checked here. The byte offset is p, 2p or 4p by type: index
// 5 of unsigned shorts starts at byte 10.
std::uint32_t SparseIndices::at(std::uint32_t p) const {
  switch (type) {
    case IndexComponentType::UnsignedByte: return indices[p];
    case IndexComponentType::UnsignedShort: {
      std::uint16_t value;
      // Copying the bytes avoids a misaligned read, since the index data is addressed as plain
      // bytes.
      std::memcpy(&value, indices + std::size_t{p} * 2, 2);
      return value;
    }
    case IndexComponentType::UnsignedInt: {
      std::uint32_t value;
      std::memcpy(&value, indices + std::size_t{p} * 4, 4);
      return value;
    }
  }
  return 0;
}

std::optional<SparseIndices> morphTargetSparseIndices(const Model& model, const tinygltf::Primitive& primitive,
                                                      std::int32_t target, const char* name) {
  const tinygltf::Accessor* accessor = sparseTargetAccessor(model, primitive, target, name);
  if (!accessor) return std::nullopt;
  const std::optional<IndexComponentType> type = indexComponentType(accessor->sparse.indices.componentType);
  const std::uint8_t* indices = model.sparseIndices(*accessor);
  if (!type || !indices) return std::nullopt;
  return SparseIndices{indices, elementCount(*accessor), *type};
}

std::optional<SparseAttributeView> morphTargetSparseView(const Model& model, const tinygltf::Primitive& primitive,
                                                         std::int32_t target, const char* name) {
  const std::optional<SparseIndices> indices = morphTargetSparseIndices(model, primitive, target, name);
  if (!indices) return std::nullopt;
  MeshQuantizationSettings settings;
  // Without a box for this attribute the stored values could not be scaled back to deltas, so no
  // view is given.
  if (!readMeshQuantizationSettings(model, settings) || !settings.attributeBoxes.contains(name)) return std::nullopt;
  // Not null here: morphTargetSparseIndices succeeded above with the same arguments.
  const tinygltf::Accessor& accessor = *sparseTargetAccessor(model, primitive, target, name);
  const std::int32_t size = elementSize(accessor);
  if (size <= 0) return std::nullopt;
  const std::uint8_t* values = model.packedElements(accessor, std::uint64_t{indices->count} * static_cast<std::uint32_t>(size));
  if (!values) return std::nullopt;
  return SparseAttributeView{values, static_cast<std::uint32_t>(size), *indices};
}

bool primitiveMorphTargetHasAttribute(const tinygltf::Primitive& primitive, std::int32_t target, const char* name) {
  return target >= 0 && static_cast<std::size_t>(target) < primitive.targets.size() &&
         primitive.targets[static_cast<std::size_t>(target)].contains(name);
}

// target must be in range, since it indexes the targets unchecked. A missing attribute succeeds
// while a bad accessor index fails, so a caller that needs data must also look at the size of out.
bool readMorphTargetDeltas(const Model& model, const tinygltf::Primitive& primitive, std::int32_t target,
                           const char* name, std::uint32_t vertexCount, std::vector<std::uint8_t>& out) {
  const auto& attributes = primitive.targets[static_cast<std::size_t>(target)];
  auto found = attributes.find(name);
  if (found == attributes.end()) return true;
  if (found->second < 0 || static_cast<std::size_t>(found->second) >= model.document.accessors.size()) return false;
  const tinygltf::Accessor& accessor = model.document.accessors[static_cast<std::size_t>(found->second)];
  // Only float triples are deltas as they stand; an accessor of any other form holds
  // quantized data, whose stored bytes are no floats.
  if (accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT && accessor.type == TINYGLTF_TYPE_VEC3) {
    if (accessor.sparse.isSparse) {
      if (model.readFloat3Accessor(accessor, static_cast<std::uint32_t>(accessor.count), out)) return true;
    } else {
      model.copyAccessor(accessor, out);
      // An empty result from a nonempty accessor counts as a failed copy and falls through to the
      // quantized reader; with a count of zero it is the right answer.
      if (!out.empty() || accessor.count == 0) return true;
    }
  }
  return readQuantizedMorphTargetAttribute(model, name, found->second, vertexCount, out);
}

}  // namespace gltf
