#include "behavior/string_ids.h"

#include <string>

#include "core/memory/allocator.h"

namespace avatar::behavior {
namespace {

StringTable& table() {
  static StringTable* shared = new StringTable();  // kept until the process ends
  return *shared;
}

}  // namespace

// The names stay until the process ends, so their blocks are not counted.
StringTable::Id getStringId(std::string_view name) {
  mem::UntrackedScope untracked;
  return table().getId(name);
}

std::string_view stringOf(StringTable::Id id) {
  // Ids are the addresses of the table's own copies of the names.
  if (id == 0 || table().isValidId(id) == 0) return {};
  return *reinterpret_cast<const std::string*>(id);
}

}  // namespace avatar::behavior
