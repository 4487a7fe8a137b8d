#include "core/names/string_table.h"

#include <mutex>

#include "core/names/fnv1a.h"

std::size_t StringTable::IdHash::operator()(Id id) const {
  return names::detail::fnv1a(id);
}

StringTable::Id StringTable::lookUp(const Key& key) const {
  std::shared_lock lock(nameLock_);
  auto found = names_.find(key);
  return found == names_.end() ? kInvalidId : reinterpret_cast<Id>(found->second.get());
}

StringTable::Id StringTable::getId(const char* name, std::size_t length) {
  if (length == 0) return kInvalidId;
  const std::string_view text(name, length);
  const Key probe{text, names::detail::fnv1a(text)};
  if (Id id = lookUp(probe); id != kInvalidId) return id;

  Id id;
  {
    auto copy = std::make_unique<std::string>(text);
    const Key key{*copy, probe.hash};
    std::unique_lock lock(nameLock_);
    // A thread that inserted the same name in between wins; this copy is dropped.
    auto entry = names_.try_emplace(key, std::move(copy)).first;
    id = reinterpret_cast<Id>(entry->second.get());
  }
  std::unique_lock lock(idLock_);
  ids_.insert(id);
  return id;
}

StringTable::Id StringTable::findId(std::string_view name) const {
  if (name.empty()) return kInvalidId;
  return lookUp(Key{name, names::detail::fnv1a(name)});
}

StringTable::Id StringTable::isValidId(Id value) const {
  std::shared_lock lock(idLock_);
  return ids_.contains(value) ? value : kInvalidId;
}
