#pragma once

#include "logger/logger.h"

// Logs under a named source unit: the line reads "<source>::<text>".
#define BEHAVIOR_LOG(level, source, ...)                               \
  do {                                                                 \
    if (::logger::isLevelEnabled(level))                               \
      ::logger::report((level), (source), __LINE__, __VA_ARGS__);      \
  } while (0)
