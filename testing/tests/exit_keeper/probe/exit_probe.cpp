#include "exit_probe.h"

// Brings in the standard streams' initialiser, as any file of a library that includes
// <iostream> does: the one registration at exit that the exit keeper passes on.
#include <iostream>
#include <string>

extern "C" {

EXIT_PROBE_API const char* exit_probe_Text(void) {
  static const std::string text(40, 'k');
  return text.c_str();
}
}
