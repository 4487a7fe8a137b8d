#pragma once

#include <cstdint>

namespace KYXPeople::Util {

// Whole seconds since 1970, -1 when the clock is unavailable.
int64_t wallClockSeconds();

}  // namespace KYXPeople::Util
