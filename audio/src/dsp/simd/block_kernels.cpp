// The float-block kernels that pick their instruction set per call: the AVX path
// when cpuHasAvx is set, the SSE path otherwise. Both follow one plan: blocks under
// 256 bytes go to the tail; operands at the same position within 256 bytes peel
// single elements until the destination is 256-byte aligned and then run whole
// 64-float blocks; operands at different positions run whole blocks from the
// destination without a peel; the tail runs groups of 16 floats, then single
// elements (ramped kernels: single elements only). Ramped kernels form the gains of
// a group as g + i * step (eight at a time on AVX, four on SSE), so the two paths
// may differ in the last bits of a ramped gain and nowhere else.
#include <immintrin.h>

#include <cstdint>

#include "dsp/simd/kernels.h"
#include "platform/cpu.h"

namespace kyxa::simd {
namespace {

constexpr std::uint64_t kBlock = 64;  // floats of one 256-byte block
constexpr std::uint64_t kGroup = 16;

std::uint64_t lowBits(const void* p) { return reinterpret_cast<std::uintptr_t>(p) & 0xFF; }

struct Plan {
  std::uint64_t peel = 0;    // single elements before the blocks
  std::uint64_t blocks = 0;  // whole 64-float blocks
};

// src null: a one-operand kernel, which always peels to the destination's boundary.
Plan planFor(const float* dst, const float* src, std::uint64_t count) {
  Plan plan;
  if (count * 4 < 256) return plan;
  if (!src || lowBits(dst) == lowBits(src)) {
    const std::uint64_t peel = ((256 - lowBits(dst)) & 0xFF) / 4;
    plan.peel = peel < count ? peel : count;
    plan.blocks = (count - plan.peel) / kBlock;
  } else {
    plan.blocks = count / kBlock;
  }
  return plan;
}

namespace sse {
#define KYXA_PATH_WIDTH 4
#include "dsp/simd/block_kernels_path.inc"
#undef KYXA_PATH_WIDTH
}  // namespace sse

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx")
#endif
namespace avx {
#define KYXA_PATH_WIDTH 8
#include "dsp/simd/block_kernels_path.inc"
#undef KYXA_PATH_WIDTH
}  // namespace avx
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace

void add(float* dst, const float* src, std::uint64_t count) {
  if (cpuHasAvx) return avx::addPath(dst, src, count);
  sse::addPath(dst, src, count);
}

void multiply(float* dst, const float* src, float gain, std::uint64_t count) {
  if (cpuHasAvx) return avx::multiplyPath(dst, src, gain, count);
  sse::multiplyPath(dst, src, gain, count);
}

void multiplyRamped(float* dst, const float* src, float* gain, float step, std::uint64_t count) {
  if (cpuHasAvx) return avx::multiplyRampedPath(dst, src, gain, step, count);
  sse::multiplyRampedPath(dst, src, gain, step, count);
}

void multiplyAddRamped(float* dst, const float* src, float* gain, float step, std::uint64_t count) {
  if (cpuHasAvx) return avx::multiplyAddRampedPath(dst, src, gain, step, count);
  sse::multiplyAddRampedPath(dst, src, gain, step, count);
}

void scaleRamped(float* x, float* gain, float step, std::uint64_t count) {
  if (cpuHasAvx) return avx::scaleRampedPath(x, gain, step, count);
  sse::scaleRampedPath(x, gain, step, count);
}

}  // namespace kyxa::simd
