// Stands for a sanitizer runtime that exports an atexit of its own, which a library's
// link would bind its atexit calls to if the exit keeper did not take them first.
#include <atomic>

namespace {
std::atomic<int> gRegistrations{0};
}

extern "C" {

[[gnu::visibility("default")]] int atexit(void (*)()) {
  gRegistrations.fetch_add(1);
  return 0;
}

[[gnu::visibility("default")]] int runtime_atexit_Registrations() { return gRegistrations.load(); }
}
