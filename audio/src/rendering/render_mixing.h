#pragma once

#include <cstdint>

namespace kyxa {

// The listener reads' mixing, over the block kernels: a gain that moves linearly from
// `from` to `to` over the frames (reaching `to` at the last one), or a constant one
// when the two are equal.
void addRamped(float* out, const float* in, std::uint64_t frames, float from, float to);
void copyRamped(float* out, const float* in, std::uint64_t frames, float from, float to);
void scaleRamped(float* samples, std::uint64_t frames, float from, float to);

}  // namespace kyxa
