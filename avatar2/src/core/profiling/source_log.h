#pragma once

#include "logger/logger.h"

// Reports under a fixed source name instead of this file's path, for messages whose
// source stem is part of their text whichever file reports them.
#define KYX_LOG_AS(level, source, ...)                                   \
  do {                                                                   \
    if (::logger::isLevelEnabled(level))                                 \
      ::logger::report((level), (source), __LINE__, __VA_ARGS__);        \
  } while (0)

#define KYX_FATAL_AS(source, ...)                                        \
  do {                                                                   \
    KYX_LOG_AS(::logger::Level::Fatal, (source), __VA_ARGS__);           \
    ::logger::breakOnFatal();                                            \
  } while (0)
