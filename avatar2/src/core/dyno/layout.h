#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/dyno/ids.h"

namespace dyno {

struct FieldDescriptor {
  FieldKey fieldKey = kNoId;
  TypeID fieldType = TypeID::None;
  TypeID ownerType = TypeID::None;
  std::uint16_t count = 1;  // 1 for a plain field, n for an array of n elements
};

struct FieldInfo {
  std::uint16_t offset = 0;
  std::uint16_t extent = 0;  // (count - 1) * stride + size of the field type; 0 for no elements
  TypeID fieldType = TypeID::None;
  FieldDescriptor descriptor;
};

// The fields of a type, in definition order, with lookups by field key.
struct Layout {
  std::vector<FieldDescriptor> fields;
  std::unordered_map<FieldKey, FieldInfo> infoByKey;
  std::unordered_map<FieldKey, std::size_t> indexByKey;

  void add(const FieldDescriptor& descriptor, std::uint16_t offset, std::uint16_t extent);
  const FieldInfo* find(FieldKey key) const;
};

// Bytes covered by count elements of the given size and stride, computed without
// wrapping; callers refuse results above kMaxExtent.
constexpr std::size_t extentOf(std::size_t count, std::size_t stride, std::size_t size) {
  return count == 0 ? 0 : (count - 1) * stride + size;
}

// The size rounded up to the alignment; 0 when either is 0.
constexpr std::size_t strideOf(std::size_t size, std::size_t alignment) {
  if (size == 0 || alignment == 0) return 0;
  return (size + alignment - 1) / alignment * alignment;
}

}  // namespace dyno
