#pragma once

#include <functional>

namespace tacx::core {

// The one place the interaction classes report the conditions they check. The
// handler set at load does nothing, so a false condition changes nothing.
extern std::function<void(bool)> assertHandler;

void assertCondition(bool condition);

}  // namespace tacx::core
