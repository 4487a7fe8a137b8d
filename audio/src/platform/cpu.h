#pragma once

namespace kyxa {

// Set once while the library loads from the foundation's CPU probe: the processor
// and the system support AVX. The vector kernels pick their code path from it.
// Tests may change it to force a path.
extern bool cpuHasAvx;
// The same for AVX2 with fused multiply-add (the paired inverse transforms).
extern bool cpuHasAvx2Fma;
// The same for AVX-512F (the complex sums take their widest path from it).
extern bool cpuHasAvx512;
// The same for PREFETCHW.
extern bool cpuHasPrefetchWrite;

// PREFETCHW of the cache line at p: only where cpuHasPrefetchWrite.
void prefetchWriteLine(const void* p);
// Asks for the cache line at p in the writable state, where the processor can (a
// hint: nothing is read or written).
inline void prefetchForWrite(const void* p) {
  if (cpuHasPrefetchWrite) prefetchWriteLine(p);
}

}  // namespace kyxa
