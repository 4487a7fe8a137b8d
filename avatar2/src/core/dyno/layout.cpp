#include "core/dyno/layout.h"

namespace dyno {

void Layout::add(const FieldDescriptor& descriptor, std::uint16_t offset, std::uint16_t extent) {
  // A second field under the same key keeps the first one's lookups.
  infoByKey.try_emplace(descriptor.fieldKey, FieldInfo{offset, extent, descriptor.fieldType, descriptor});
  indexByKey.try_emplace(descriptor.fieldKey, fields.size());
  fields.push_back(descriptor);
}

const FieldInfo* Layout::find(FieldKey key) const {
  auto found = infoByKey.find(key);
  return found == infoByKey.end() ? nullptr : &found->second;
}

}  // namespace dyno
