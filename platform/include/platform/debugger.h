#pragma once

namespace platform {

// Whether a tracer (a debugger) is attached to the process.
bool isDebuggerAttached();

// Stops in the attached debugger; without one it does nothing and answers false.
bool breakIfDebuggerAttached();

}  // namespace platform
