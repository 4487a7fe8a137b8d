/*
 * Hands out field keys in order of first use. The map answers lookups, and the length of the list
 * is the next key, so both must grow together.
 */
#include "core/dyno/field_keys.h"

#include "core/dyno/domain_state.h"

namespace dyno {

FieldKeys::FieldKeys(std::size_t capacity) { reserve(capacity); }

void FieldKeys::reserve(std::size_t more) {
  keys_.reserve(keys_.size() + more);
  list_.reserve(list_.size() + more);
}

FieldKey FieldKeys::keyOf(NameId name) {
  if (auto found = keys_.find(name); found != keys_.end()) return found->second;
  // Keys run from 0 to 65534, because the next number would be kNoId itself. Names that already
  // have a key are still answered above when the range is full.
  if (list_.size() >= kNoId) return kNoId;
  const auto key = static_cast<FieldKey>(list_.size());
  keys_.emplace(name, key);
  list_.emplace_back(key, name);
  return key;
}

std::optional<FieldKey> FieldKeys::find(NameId name) const {
  auto found = keys_.find(name);
  if (found == keys_.end()) return std::nullopt;
  return found->second;
}

FieldKey fieldKeyOf(NameId name) { return domainState().fieldKeys().keyOf(name); }

std::optional<FieldKey> findFieldKey(NameId name) { return domainState().fieldKeys().find(name); }

void reserveFieldKeys(std::size_t more) { domainState().fieldKeys().reserve(more); }

}  // namespace dyno
