#pragma once

#include "logger/logger.h"

// Dyno's messages carry fixed source stems and lines, whatever file reports them,
// so that their prefixes stay the same as the code moves between files.
#define DYNO_LOG(level, stem, line, ...)                       \
  do {                                                         \
    if (::logger::isLevelEnabled(level))                       \
      ::logger::report((level), (stem), (line), __VA_ARGS__);  \
  } while (0)
