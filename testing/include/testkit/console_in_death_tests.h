#pragma once

#include <unistd.h>

#include <cstdio>

namespace testkit {

// The libraries' console is standard output, while a death test reads the dying
// child's standard error: call this first in the dying statement so that what the
// console shows before the end reaches the test.
inline void showConsoleToDeathTest() {
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

}  // namespace testkit
