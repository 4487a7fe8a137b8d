/*
 * Hands the break to an attached debugger first, and only otherwise formats the printf-style
 * message and reports it, skipping the formatting when Critical reports are disabled.
 */
#include "behavior/debug_break.h"

#include <cstdarg>
#include <cstdio>

#include "logger/logger.h"
#include "platform/debugger.h"

namespace avatar::behavior {

void debugBreak(const char* format, ...) {
  if (platform::breakIfDebuggerAttached()) return;
  if (!logger::isLevelEnabled(logger::Level::Critical)) return;
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  // A longer message is cut to 511 characters, with the terminator still written.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  logger::report(logger::Level::Critical, "DebugBreak", __LINE__, "Debug break: %s", text);
}

}  // namespace avatar::behavior
