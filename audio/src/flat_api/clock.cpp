/*
 * Reads nanosecond ticks from the installed clock, or the monotonic clock when none is installed;
 * the release store pairs with the acquire load, so readers see a fully built clock.
 */
#include "flat_api/clock.h"

#include <atomic>

#include "platform/clock.h"

namespace kyxa {

namespace {

std::atomic<platform::Clock*> installedClock{nullptr};

}  // namespace

std::int64_t readPerformanceCounter() {
  platform::Clock* clock = installedClock.load(std::memory_order_acquire);
  return (clock ? *clock : platform::monotonicClock()).now().count();
}

std::int64_t readPerformanceFrequency() { return 1'000'000'000; }

void setPerformanceClock(platform::Clock* clock) { installedClock.store(clock, std::memory_order_release); }

}  // namespace kyxa
