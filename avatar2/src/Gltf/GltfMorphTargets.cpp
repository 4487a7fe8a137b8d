#include "Gltf/GltfMorphTargets.h"

namespace gltf {

bool primitiveMorphTargetHasAttribute(const tinygltf::Primitive& primitive, std::int32_t target, const char* name) {
  return target >= 0 && static_cast<std::size_t>(target) < primitive.targets.size() &&
         primitive.targets[static_cast<std::size_t>(target)].contains(name);
}

bool readMorphTargetDeltas(const Model& model, const tinygltf::Primitive& primitive, std::int32_t target,
                           const char* name, std::vector<std::uint8_t>& out) {
  const auto& attributes = primitive.targets[static_cast<std::size_t>(target)];
  auto found = attributes.find(name);
  if (found == attributes.end()) return true;
  if (found->second < 0 || static_cast<std::size_t>(found->second) >= model.document.accessors.size()) return false;
  const tinygltf::Accessor& accessor = model.document.accessors[static_cast<std::size_t>(found->second)];
  // Only float triples are deltas as they stand; a dense accessor of any other form
  // is quantized data, which its stored bytes do not represent as floats.
  if (accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || accessor.type != TINYGLTF_TYPE_VEC3) return false;
  if (accessor.sparse.isSparse) {
    return model.readFloat3Accessor(accessor, static_cast<std::uint32_t>(accessor.count), out);
  }
  model.copyAccessor(accessor, out);
  return !out.empty() || accessor.count == 0;
}

}  // namespace gltf
