#pragma once

#include <cstdint>

namespace KyxHQ {

// Resamples a response in place from one rate to another (16..48 kHz): 48 kHz to
// 44.1 kHz through a 147-branch, 24-tap polyphase low-pass when allowed and the
// length is 128, else by linear interpolation. Taps past the new length are zero.
void resampleResponse(float* taps, std::int32_t length, std::int32_t fromRate, std::int32_t toRate, bool allowPolyphase);

// The polyphase low-pass: 147 branches of 24 taps (branch p, tap k at p + 147 k),
// a windowed sinc whose group delay is 11 output samples.
const float* polyphaseLowPass();

}  // namespace KyxHQ
