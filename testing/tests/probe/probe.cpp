#include "probe.h"

#include <string>

#include "platform/paths.h"

extern "C" {

PROBE_API const char* probe_Version(void) { return "1.2.3"; }

#ifndef PROBE_LEAVE_OUT_ADD
PROBE_API int probe_Add(int a, int b) { return a + b; }
#endif

PROBE_API const char* probe_ModuleDirectory(void) {
  static const std::string directory = platform::thisModuleDirectory().string();
  return directory.c_str();
}
}
