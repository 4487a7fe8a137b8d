// What the first-generation avatar runtime calls back: its log callback, which counts
// the lines it is handed.
#include <atomic>
#include <cstdint>

namespace {

// Trivially destructible: nothing of it runs when the module is unloaded.
std::atomic<std::uint64_t> lines{0};

}  // namespace

extern "C" {

void avatar1_log(const char*) { lines.fetch_add(1, std::memory_order_relaxed); }

}  // extern "C"
