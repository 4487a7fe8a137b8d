#pragma once

namespace avatar::behavior {

// Stops in an attached debugger; without one it logs the message at error level 7 and
// the process goes on.
void debugBreak(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace avatar::behavior
