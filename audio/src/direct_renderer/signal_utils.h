#pragma once

#include <cstdint>

namespace KyxHQ {

// Nearest integer, halves away from zero, saturated to the 32-bit range.
std::int32_t roundToInt(double x);
// n when it is a power of two; else the first transform-friendly size not below n.
std::int32_t nextFFTSize(std::int32_t n);

}  // namespace KyxHQ
