#pragma once

#include <string_view>

#include "core/names/string_table.h"

namespace runtime_rig {

// The id of the name in the rig graphs' own process-wide table, interning it when
// absent; 0 for the empty name. Any thread may call it.
StringTable::Id getStringId(std::string_view name);

// The text of an id this table issued; empty for any other value.
std::string_view getStringText(StringTable::Id id);

}  // namespace runtime_rig
