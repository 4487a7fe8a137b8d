#include "rig/rig_string_table.h"

#include <string>

namespace runtime_rig {
namespace {

StringTable& rigStrings() {
  static StringTable* const table = new StringTable();  // lives until the process exits
  return *table;
}

}  // namespace

StringTable::Id getStringId(std::string_view name) { return rigStrings().getId(name); }

std::string_view getStringText(StringTable::Id id) {
  // An id is the address of the table's own copy of the name.
  if (id == StringTable::kInvalidId || rigStrings().isValidId(id) != id) return {};
  return *reinterpret_cast<const std::string*>(id);
}

}  // namespace runtime_rig
