#pragma once

#include <cstdint>
#include <vector>

#include "Gltf/GltfModel.h"

namespace gltf {

bool primitiveMorphTargetHasAttribute(const tinygltf::Primitive& primitive, std::int32_t target, const char* name);
// The deltas of one target's attribute as float triples, one per element; true with
// the output untouched when the target lacks the attribute.
bool readMorphTargetDeltas(const Model& model, const tinygltf::Primitive& primitive, std::int32_t target,
                           const char* name, std::vector<std::uint8_t>& out);

}  // namespace gltf
