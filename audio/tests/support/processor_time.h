#pragma once

#include <ctime>

// This thread's processor time in seconds: on a shared machine a measured stretch's
// cost without the time other processes held the core.
inline double threadProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
