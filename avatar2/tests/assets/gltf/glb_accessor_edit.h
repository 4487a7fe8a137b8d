#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Edits of a GLB file's accessors, for inputs that declare fewer elements than the
// other accessors of their primitive: the tests' cases and the fuzz target's seeds.
namespace gltf_test {

// One accessor that a primitive reads: an attribute of the primitive or of one of its
// morph targets.
struct PrimitiveAccessor {
  std::string label;  // "mesh,primitive ATTRIBUTE" or "mesh,primitive target t ATTRIBUTE"
  int accessor = -1;
  int count = 0;
};

// Every attribute accessor of every primitive of the GLB file, in document order.
std::vector<PrimitiveAccessor> primitiveAccessors(const std::vector<std::uint8_t>& glb);

// The GLB file with the accessor's count set to count, its binary chunk as it was.
std::vector<std::uint8_t> withAccessorCount(const std::vector<std::uint8_t>& glb, int accessor, int count);

}  // namespace gltf_test
