#include "platform/cpu_features.h"

#include <cpuid.h>

#include <cstdint>

namespace platform {
namespace {

// The register state the system saves (XCR0): bits 1 and 2 SSE and AVX, bits 5 to 7
// the mask and 512-bit registers.
std::uint32_t osSavedState() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return low;
}

CpuFeatures probe() {
  CpuFeatures features;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  auto bit = [](unsigned reg, int index) { return ((reg >> index) & 1u) != 0; };
  if (__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx)) features.prefetchWrite = bit(ecx, 8);
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return features;
  features.sse = bit(edx, 25);
  features.sse2 = bit(edx, 26);
  features.sse3 = bit(ecx, 0);
  features.ssse3 = bit(ecx, 9);
  features.sse41 = bit(ecx, 19);
  features.sse42 = bit(ecx, 20);
  bool avxUsable = bit(ecx, 27) && bit(ecx, 28) && (osSavedState() & 0x6) == 0x6;
  features.avx = avxUsable;
  features.fma = avxUsable && bit(ecx, 12);
  features.f16c = avxUsable && bit(ecx, 29);
  if (avxUsable && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) {
    features.avx2 = bit(ebx, 5);
    features.avx512f = bit(ebx, 16) && (osSavedState() & 0xE6) == 0xE6;
  }
  return features;
}

}  // namespace

const CpuFeatures& cpuFeatures() {
  static const CpuFeatures features = probe();
  return features;
}

}  // namespace platform
