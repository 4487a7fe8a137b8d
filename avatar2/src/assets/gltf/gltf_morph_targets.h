#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "assets/gltf/gltf_model.h"

namespace gltf {

// The component type of sparse indices.
enum class IndexComponentType : std::int32_t { UnsignedShort = 1, UnsignedByte = 2, UnsignedInt = 3 };

struct SparseIndices {
  const std::uint8_t* indices = nullptr;
  std::uint32_t count = 0;
  IndexComponentType type = IndexComponentType::UnsignedShort;
  // Index p as stored; callers compare it with vertex indices.
  std::uint32_t at(std::uint32_t p) const;
};

// The sparse values of a quantized morph target with their indices, all inside the
// document's buffers.
struct SparseAttributeView {
  const std::uint8_t* values = nullptr;
  std::uint32_t elementSize = 0;
  SparseIndices indices;
};

bool primitiveMorphTargetHasAttribute(const tinygltf::Primitive& primitive, std::int32_t target, const char* name);
// The attribute of a target when its accessor is sparse with indices of a known type
// (the view also needs the attribute's quantization box).
std::optional<SparseIndices> morphTargetSparseIndices(const Model& model, const tinygltf::Primitive& primitive,
                                                      std::int32_t target, const char* name);
std::optional<SparseAttributeView> morphTargetSparseView(const Model& model, const tinygltf::Primitive& primitive,
                                                         std::int32_t target, const char* name);
// The deltas of one target's attribute as float triples, one per element (quantized
// ones for the primitive's vertexCount vertices); true with the output untouched
// when the target lacks the attribute.
bool readMorphTargetDeltas(const Model& model, const tinygltf::Primitive& primitive, std::int32_t target,
                           const char* name, std::uint32_t vertexCount, std::vector<std::uint8_t>& out);

}  // namespace gltf
