#pragma once

#include <string_view>

#include "core/events/event.h"
#include "core/names/string_table.h"

namespace avatar::behavior {

// The id of the name in the behaviour library's process-wide string table (made on
// first use), interning it when new; 0 for the empty name.
StringTable::Id getStringId(std::string_view name);

// The text behind an id of that table; empty for 0 or an id it did not issue.
std::string_view stringOf(StringTable::Id id);

// Hash of ids for the library's maps: the same integer mix as event ids.
using IdHash = ::events::EventIdHash;

}  // namespace avatar::behavior
