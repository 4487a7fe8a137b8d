#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dyno/ids.h"

namespace dyno {

// A second id given to a name the first time it is used as a field name.
class FieldKeys {
 public:
  explicit FieldKeys(std::size_t capacity);

  // The key of the name, created when new; kNoId when every key is taken.
  FieldKey keyOf(NameId name);
  std::optional<FieldKey> find(NameId name) const;
  std::size_t size() const { return list_.size(); }
  void reserve(std::size_t more);

 private:
  std::unordered_map<NameId, FieldKey> keys_;
  std::vector<std::pair<FieldKey, NameId>> list_;
};

// The field key of the name in the domain, created when new.
FieldKey fieldKeyOf(NameId name);
// The field key of the name in the domain, never created.
std::optional<FieldKey> findFieldKey(NameId name);
void reserveFieldKeys(std::size_t more);

}  // namespace dyno
