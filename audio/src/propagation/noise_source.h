#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/random.h"

namespace kyxa {

// The context's uniform noise in [-1, 1), grown on demand from one generator
// stream: samples once made never change, so a buffer grown in steps holds the
// sequence one made at once would.
struct NoiseSource {
  // Of the current rate-dependent data; written by its rebuild.
  std::uint64_t bandCount = 0;
  std::uint64_t elementCount = 0;
  AlignedArray<float> samples;
  Random generator{0x853c49e6748fea9bull, 0xda3e39cb94b95bdbull};  // fixed at construction
  std::uint64_t filled = 0;

  // Makes sure baseLength + blockLength rounded up to 4, times half the element
  // count, samples exist. With clockSeed the stream is reseeded from the clock
  // before the first sample is made. False when memory is short (nothing changes).
  bool extend(std::uint64_t baseLength, std::uint64_t blockLength, bool clockSeed);
};

}  // namespace kyxa
