#pragma once

namespace tacx::core {

// The one place the interaction classes report the conditions they check. The
// handler set at load does nothing, so a false condition changes nothing. A plain
// function pointer: it is set before any other code runs and never torn down, so
// destructors that run during unload may still report through it.
using AssertHandler = void (*)(bool);
extern AssertHandler assertHandler;

void assertCondition(bool condition);

}  // namespace tacx::core
