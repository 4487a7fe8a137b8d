#pragma once

#include <cstdint>

namespace kyxa {

class RealFFT;

// The time signal of the sum of four lane spectra: the lanes of each of the n
// vectors (lane spectrum layout) summed into a packed real spectrum, then the
// unscaled inverse transform of length n into out. packed: n floats; work: n floats.
void inverseOfLaneSum(const RealFFT& transform, const float* lanes, std::uint64_t n, float* packed, float* out,
                      float* work);

}  // namespace kyxa
