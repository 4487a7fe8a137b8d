#include "zorv/debug_log.h"

#include <atomic>

#include "platform/console.h"

namespace zorv {
namespace {

std::atomic<bool> enabled{false};

}  // namespace

void setDebugLogging(bool on) { enabled.store(on, std::memory_order_relaxed); }

void debugText(std::string_view text) {
  if (enabled.load(std::memory_order_relaxed)) platform::debugOutput(text);
}

}  // namespace zorv
