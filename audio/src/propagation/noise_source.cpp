/*
 * Grows the shared noise buffer by appending to one generator stream, leaving existing samples
 * untouched.
 */
#include "propagation/noise_source.h"

namespace kyxa {

bool NoiseSource::extend(std::uint64_t baseLength, std::uint64_t blockLength, bool clockSeed) {
  const std::uint64_t needed = baseLength + ((blockLength + 3) & ~std::uint64_t(3)) * (elementCount / 2);
  if (filled >= needed) return true;
  if (!samples.resizeKeep(needed)) return false;
  // Reseeding once samples exist would break the sequence, hence the empty check.
  if (filled == 0 && clockSeed) generator.seedFromClock();
  for (std::uint64_t i = filled; i < needed; ++i) samples[i] = generator.uniform(-1.0f, 1.0f);
  filled = needed;
  return true;
}

}  // namespace kyxa
