#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_System.h"

namespace test_support {

// The start-up record tests and benchmarks begin with: a PC client of the given version
// that logs at logLevel, with x to its right, y up and the given forward axis. The rest
// is zero; each caller sets what it needs on top.
inline kyxAvatar2InitializeInfo initializeInfo(std::int32_t logLevel, kyxAvatar2Vector3f forward = {0, 0, -1},
                                               const char* clientVersion = "1.0") {
  kyxAvatar2InitializeInfo info{};
  info.clientVersion = clientVersion;
  info.platform = kyxAvatar2Platform_Pc;
  info.logLevel = logLevel;
  info.clientRightAxis = {1, 0, 0};
  info.clientUpAxis = {0, 1, 0};
  info.clientForwardAxis = forward;
  return info;
}

}  // namespace test_support
