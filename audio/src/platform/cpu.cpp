/*
 * Copies the processor probe's answers into global flags during static initialisation.
 */
#include "platform/cpu.h"

#include "platform/cpu_features.h"

namespace kyxa {

bool cpuHasAvx = platform::cpuFeatures().avx;
bool cpuHasAvx2Fma = platform::cpuFeatures().avx2 && platform::cpuFeatures().fma;
bool cpuHasAvx512 = platform::cpuFeatures().avx512f;
bool cpuHasPrefetchWrite = platform::cpuFeatures().prefetchWrite;

// The target attribute permits the instruction in this function alone, hence the caller's flag
// test.
__attribute__((target("prfchw"))) void prefetchWriteLine(const void* p) { __builtin_prefetch(p, 1); }

}  // namespace kyxa
