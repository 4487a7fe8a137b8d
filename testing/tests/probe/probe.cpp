#include "probe.h"

#include <array>
#include <string>

#include "platform/paths.h"

extern "C" {

PROBE_API const char* probe_Version(void) { return "1.2.3"; }

#ifndef PROBE_LEAVE_OUT_ADD
PROBE_API int probe_Add(int a, int b) { return a + b; }
#endif

// Kept in the library's own storage, never on the heap: nothing of the library runs when
// it is unloaded (see kyx_add_library), and the probe, unlike a deliverable, may be.
PROBE_API const char* probe_ModuleDirectory(void) {
  static const std::array<char, 4096> directory = [] {
    std::array<char, 4096> text{};
    platform::thisModuleDirectory().string().copy(text.data(), text.size() - 1);
    return text;
  }();
  return directory.data();
}
}
