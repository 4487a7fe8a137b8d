/*
 * Reads the system's real-time clock and drops the fraction of a second.
 */
#include "bodyapi/wall_clock.h"

#include <ctime>

namespace KYXPeople::Util {

int64_t wallClockSeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return -1;
  return static_cast<int64_t>(now.tv_sec);
}

}  // namespace KYXPeople::Util
