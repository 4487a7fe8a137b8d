/*
 * Hands out float buffers aligned to 16 bytes: a zero count still allocates one float, a negative
 * one gives null.
 */
#include "QuenbyXRAudio.h"
#include "platform/memory.h"

extern "C" float* zq_AllocSamples(int count) {
  if (count < 0) return nullptr;
  return static_cast<float*>(kyxa::allocateAligned(std::uint64_t(count == 0 ? 1 : count) * sizeof(float), 16));
}

extern "C" void zq_FreeSamples(float* buffer) { kyxa::freeAligned(buffer); }
