#include "exit_probe.h"

#include <cstdlib>

// Brings in the standard streams' initialiser, as any file of a library that includes
// <iostream> does: the one registration at exit that the exit keeper passes on.
#include <iostream>
#include <string>

namespace {
void exitHandler() {}
}  // namespace

extern "C" {

EXIT_PROBE_API const char* exit_probe_Text(void) {
  static const std::string text(40, 'k');
  return text.c_str();
}

EXIT_PROBE_API int exit_probe_RegisterAtExit(void) { return std::atexit(&exitHandler); }
}
