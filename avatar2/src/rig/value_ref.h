#pragma once

#include <any>
#include <cstdint>

namespace runtime_rig {

// A compile-time reference into the storage of the retargeter being built: a joint
// transform or one of its vectors, a float channel, or a variable-buffer slot. The
// holder is empty, or carries the dependency record of the target joint the value
// belongs to (only the output-joint node fills it).
template <typename T>
struct ValueRef {
  T* value = nullptr;
  std::any dependency;
};

// A value reference with the joint or channel index in the target hierarchy; -1 for
// source entries, variables and failed bindings.
template <typename T>
struct IndexedValueRef : ValueRef<T> {
  std::int32_t index = -1;
};

}  // namespace runtime_rig
