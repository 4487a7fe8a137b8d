#pragma once

#include <cstdint>

// IEEE 754 binary16 words: rounding to nearest with ties away from zero (only the
// highest dropped bit decides), overflow to infinity, NaN payloads kept.
std::uint16_t floatToHalf(float value);
// Exact for every half value.
float halfToFloat(std::uint16_t half);
