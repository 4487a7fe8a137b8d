#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/dyno/ids.h"

namespace dyno {

struct NameEntry {
  NameId id = kNoId;
  const char* name = nullptr;  // NUL-terminated
  std::uint8_t length = 0;
};

// The multiplicative hash of the name table: 37, then (hash * 54059) ^ (c * 76963)
// for each byte taken as a signed 8-bit value.
struct NameHash {
  std::size_t operator()(std::string_view name) const;
};

// Interned names of at most 255 bytes, compared byte for byte, with ids given in
// order of first use. Keeps its own copy of every name it interns.
class NameRegistry {
 public:
  static constexpr std::size_t kMaxNameLength = 255;

  explicit NameRegistry(std::size_t capacity);

  std::optional<NameEntry> find(const char* bytes, std::size_t length) const;
  // The id of an equal name, else a new entry; kNoId when the name is longer than
  // 255 bytes or every id is taken.
  NameId intern(const char* bytes, std::size_t length);
  NameId intern(std::string_view name) { return intern(name.data(), name.size()); }
  // Enters constant text (a primitive's name) without copying it.
  NameId enterConstant(const char* name);

  const NameEntry& entry(NameId id) const { return entries_.at(id); }
  std::size_t size() const { return entries_.size(); }
  void reserve(std::size_t more);

 private:
  NameId append(const char* stored, std::size_t length);

  std::vector<NameEntry> entries_;
  std::unordered_map<std::string_view, NameId, NameHash> ids_;
  std::vector<std::unique_ptr<char[]>> copies_;
};

// The domain's registry; throws DomainNotInitialized while the domain is down.
NameRegistry& names();

}  // namespace dyno
