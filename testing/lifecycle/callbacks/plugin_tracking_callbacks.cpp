// What the headset bridge calls back: its log callback, which counts the lines.
#include <atomic>
#include <cstdint>

namespace {

// Trivially destructible: nothing of it runs when the module is unloaded.
std::atomic<std::int32_t> lines{0};

}  // namespace

extern "C" {

void plugin_tracking_log(std::int32_t, const char*, void*) { lines.fetch_add(1); }

std::int32_t plugin_tracking_log_lines() { return lines.load(); }

}  // extern "C"
