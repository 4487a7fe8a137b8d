// What the interaction library calls back: the native log callback, which counts the
// messages it is given.
#include <atomic>
#include <cstdint>

namespace {

// Trivially destructible: nothing of it runs when the module is unloaded.
std::atomic<std::int32_t> messages{0};

}  // namespace

extern "C" {

void interaction_log(const char*, std::int32_t, std::int32_t) { messages.fetch_add(1); }

std::int32_t interaction_log_messages() { return messages.load(); }

}  // extern "C"
