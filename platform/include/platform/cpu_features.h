#pragma once

namespace platform {

// Vector instruction sets usable in this process: the processor has them and,
// for AVX and its successors, the operating system saves their registers.
struct CpuFeatures {
  bool sse = false;
  bool sse2 = false;
  bool sse3 = false;
  bool ssse3 = false;
  bool sse41 = false;
  bool sse42 = false;
  bool avx = false;
  bool avx2 = false;
  bool fma = false;
  bool f16c = false;
  bool avx512f = false;
  bool prefetchWrite = false;  // PREFETCHW: a cache line asked for in the writable state
};

// Probed once, on first use.
const CpuFeatures& cpuFeatures();

}  // namespace platform
