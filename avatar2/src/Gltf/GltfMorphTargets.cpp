/*
 * Reads one attribute of a primitive's morph target as float triples. Plain float data is copied,
 * or expanded when sparse; whatever that path cannot deliver goes on to the quantized reader.
 */
#include "Gltf/GltfMorphTargets.h"

#include "Gltf/GltfQuantizedReaders.h"

namespace gltf {

bool primitiveMorphTargetHasAttribute(const tinygltf::Primitive& primitive, std::int32_t target, const char* name) {
  return target >= 0 && static_cast<std::size_t>(target) < primitive.targets.size() &&
         primitive.targets[static_cast<std::size_t>(target)].contains(name);
}

bool readMorphTargetDeltas(const Model& model, const tinygltf::Primitive& primitive, std::int32_t target,
                           const char* name, std::vector<std::uint8_t>& out) {
  // The index is not checked here: callers must pass a target in range, such as one
  // primitiveMorphTargetHasAttribute has accepted.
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
      // An empty result counts as success only for an accessor of zero elements; otherwise the
      // quantized reader gets a try.
      if (!out.empty() || accessor.count == 0) return true;
    }
  }
  return readQuantizedMorphTargetAttribute(model, name, found->second, out);
}

}  // namespace gltf
