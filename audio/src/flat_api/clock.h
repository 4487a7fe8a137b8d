#pragma once

#include <cstdint>

namespace platform {
class Clock;
}

namespace kyxa {

// The high-resolution counter of the flat interface, in ticks of
// readPerformanceFrequency() per second, read from one clock (the monotonic clock
// unless a test installs its own).
std::int64_t readPerformanceCounter();
std::int64_t readPerformanceFrequency();
void setPerformanceClock(platform::Clock* clock);  // null restores the monotonic clock

}  // namespace kyxa
