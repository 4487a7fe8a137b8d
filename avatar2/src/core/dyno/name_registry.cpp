#include "core/dyno/name_registry.h"

#include <cstring>

#include "core/dyno/domain_state.h"

namespace dyno {

std::size_t NameHash::operator()(std::string_view name) const {
  std::uint64_t hash = 37;
  for (char c : name) {
    const auto value = static_cast<std::int64_t>(static_cast<std::int8_t>(c));
    hash = (hash * 54059) ^ static_cast<std::uint64_t>(value * 76963);
  }
  return hash;
}

NameRegistry::NameRegistry(std::size_t capacity) { reserve(capacity); }

void NameRegistry::reserve(std::size_t more) {
  entries_.reserve(entries_.size() + more);
  ids_.reserve(ids_.size() + more);
}

std::optional<NameEntry> NameRegistry::find(const char* bytes, std::size_t length) const {
  auto found = ids_.find(std::string_view(bytes, length));
  if (found == ids_.end()) return std::nullopt;
  return entries_[found->second];
}

NameId NameRegistry::intern(const char* bytes, std::size_t length) {
  if (length > kMaxNameLength) return kNoId;
  if (auto found = ids_.find(std::string_view(bytes, length)); found != ids_.end())
    return found->second;
  if (entries_.size() >= kNoId) return kNoId;
  auto copy = std::make_unique<char[]>(length + 1);
  std::memcpy(copy.get(), bytes, length);
  copy[length] = '\0';
  copies_.push_back(std::move(copy));
  return append(copies_.back().get(), length);
}

NameId NameRegistry::enterConstant(const char* name) { return append(name, std::strlen(name)); }

NameId NameRegistry::append(const char* stored, std::size_t length) {
  const auto id = static_cast<NameId>(entries_.size());
  entries_.push_back(NameEntry{id, stored, static_cast<std::uint8_t>(length)});
  ids_.emplace(std::string_view(stored, length), id);
  return id;
}

NameRegistry& names() { return domainState().nameRegistry(); }

}  // namespace dyno
