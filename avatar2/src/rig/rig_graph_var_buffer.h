#pragma once

#include <cstdint>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/math/transform.h"
#include "core/names/string_table.h"

namespace runtime_rig {

// The typed storage of a rig graph's temporaries: one contiguous array per value type,
// addressed by the name's id. Temporaries are registered first; the first lookup lays
// all of them out and hands out plain pointers, which stay valid until the next layout.
class RigGraphVarBuffer {
 public:
  template <typename T>
  void registerTemporary(StringTable::Id name) {
    registerName(std::type_index(typeid(T)), name);
  }
  void allocate();
  template <typename T>
  std::int32_t findIndex(StringTable::Id name) {
    return findIndexOf(std::type_index(typeid(T)), name);
  }
  float* getFloat(StringTable::Id name);
  glm::vec4* getVec4(StringTable::Id name);
  glm::quat* getQuat(StringTable::Id name);
  math::Transform* getTransform(StringTable::Id name);

 private:
  struct IndexEntry {
    std::type_index type;
    std::int32_t index;
  };

  void registerName(std::type_index type, StringTable::Id name);
  std::int32_t findIndexOf(std::type_index type, StringTable::Id name);
  // The number of slots laid out for the type, or -1 for a type without storage.
  std::int32_t layOut(std::type_index type, std::size_t count);

  std::vector<math::Transform> transforms_;
  std::vector<glm::vec4> vec4s_;
  std::vector<glm::quat> quats_;
  std::vector<float> floats_;
  std::unordered_map<StringTable::Id, IndexEntry> index_;
  // Insertion-ordered so that a layout is the same from one run to the next.
  std::vector<std::pair<std::type_index, std::vector<StringTable::Id>>> pending_;
};

}  // namespace runtime_rig
