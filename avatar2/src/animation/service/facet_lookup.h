#pragma once

#include <cstddef>

#include "core/names/string_table.h"

namespace animation {

class Animation;

// The running context's animation service; null outside a running system. A running
// context without the service stops the process.
Animation* runningAnimation();
// The same without stopping: null also while the context is tearing its services down.
Animation* findRunningAnimation();
// The id of the name in the animation service's string table, added when absent; 0 for
// an empty name. The running context must have the service.
StringTable::Id lookupStringId(const char* name, std::size_t length);

}  // namespace animation
