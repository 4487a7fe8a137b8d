#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// Interns names and hands out a 64-bit id per name: the address of the table's own
// copy of it, so ids never collide and are never reused while the table lives. Ids
// differ from one run to the next and must not be stored beyond the process. Every
// operation may be called from any thread.
class StringTable {
 public:
  using Id = std::uint64_t;
  static constexpr Id kInvalidId = 0;

  StringTable() = default;
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // The id of the name, interning it when absent; 0 for the empty name.
  Id getId(const char* name, std::size_t length);
  Id getId(std::string_view name) { return getId(name.data(), name.size()); }
  // The id of the name when it is interned, else 0; never adds.
  Id findId(std::string_view name) const;
  // The value itself when this table issued it, else 0.
  Id isValidId(Id value) const;

 private:
  // A name's bytes with their hash, kept so that growing the map rehashes no text.
  struct Key {
    std::string_view view;
    std::uint64_t hash;
    bool operator==(const Key& other) const { return view == other.view; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const { return key.hash; }
  };
  struct IdHash {
    std::size_t operator()(Id id) const;
  };

  Id lookUp(const Key& key) const;

  mutable std::shared_mutex nameLock_;
  std::unordered_map<Key, std::unique_ptr<std::string>, KeyHash> names_;
  mutable std::shared_mutex idLock_;
  std::unordered_set<Id, IdHash> ids_;
};
