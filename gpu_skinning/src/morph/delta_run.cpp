/*
 * Turns a list of vertex indices into one plane of encoded delta elements. Both public overloads
 * lead to writeRun, which deals with a null delta array first and then picks a writer by format:
 * floats, halves or packed words. The half path also depends on what the processor supports, and
 * its fastest form alternates between blocks of consecutive vertices and scattered ones. The
 * writers that stream end with their own fence, so their callers need not add one.
 */
#include "morph/delta_run.h"

#include <immintrin.h>

#include <cstring>

#include "encoding/element_writer.h"
#include "morph/delta_loads.h"
#include "morph/half_runs.h"
#include "morph/packed_run.h"
#include "platform/cpu_features.h"

namespace KYX::GpuSkinning {
namespace {

// Whole elements (the buffer's, with the fourth float) go out as streaming stores:
// the planes are written once and read by the host later.
template <class Index>
void writeFloats(std::byte* out, std::size_t stride, bool fourth, const float* deltas, const Index* vertices,
                 std::size_t count) {
  // Only twelve bytes are stored per element here, so a 12-byte stride keeps neighbours intact;
  // the loop below writes sixteen bytes whatever the stride.
  if (!fourth) {
    for (std::size_t i = 0; i < count; ++i, out += stride) storeFloats(out, deltas + std::size_t{vertices[i]} * 3, 3);
    return;
  }
  for (std::size_t i = 0; i < count; ++i, out += stride) {
    const float* d = deltas + std::size_t{vertices[i]} * 3;
    std::uint64_t xy;
    std::uint32_t z;
    std::memcpy(&xy, d, sizeof xy);
    // Exactly four bytes are read, so the last vertex's delta is never read past its third float.
    std::memcpy(&z, d + 2, sizeof z);
    _mm_stream_si64(reinterpret_cast<long long*>(out), static_cast<long long>(xy));
    // Widening z to 64 bits puts zeros in the upper half, which become the fourth float, 0.0.
    _mm_stream_si64(reinterpret_cast<long long*>(out + 8), static_cast<long long>(z));
  }
  // Streaming stores are weakly ordered; the fence makes them visible before any store that
  // follows, such as a flag telling another thread that the data is ready.
  _mm_sfence();
}

template <class Index>
void writeHalves(std::byte* out, std::size_t stride, const float* deltas, const Index* vertices, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, out += stride) storeHalf4(out, deltas + std::size_t{vertices[i]} * 3, 3);
}

// The processor's conversion rounds to nearest even and quiets NaNs as floatToHalf
// does; the elements go out as streaming stores.
template <class Index>
[[gnu::target("f16c")]] void writeHalvesF16c(std::byte* out, std::size_t stride, const float* deltas,
                                             const Index* vertices, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, out += stride) {
    const __m128i halves = _mm_cvtps_ph(loadDelta(deltas + std::size_t{vertices[i]} * 3), _MM_FROUND_TO_NEAREST_INT);
    _mm_stream_si64(reinterpret_cast<long long*>(out), _mm_cvtsi128_si64(halves));
  }
  _mm_sfence();
}

// Runs of sixteen vertices in a row with AVX-512 (elements 8 bytes apart), the rest
// one element at a time.
template <class Index>
void writeHalvesFast(std::byte* out, std::size_t stride, const float* deltas, const Index* vertices,
                     std::size_t count) {
  std::size_t i = 0;
  if (stride == 8 && platform::cpuFeatures().avx512f) {
    // Each call advances i over the consecutive blocks. If sixteen elements still remain, the
    // block at i is no run, so it is converted singly before trying again. With 40 vertices, the
    // first 16 in a row and the next 16 scattered, i goes 16, 32, then the call returns 0 and the
    // last 8 are left for the line after the loop.
    while ((i += writeHalfRunsAvx512(out + i * 8, deltas, vertices + i, count - i)) + 16 <= count) {
      writeHalvesF16c(out + i * 8, 8, deltas, vertices + i, 16);
      i += 16;
    }
  }
  writeHalvesF16c(out + i * stride, stride, deltas, vertices + i, count - i);
}

template <class Index>
void writeRun(std::byte* out, std::size_t stride, const DeltaElementFormat& format, const float* deltas,
              const Index* vertices, std::size_t count) {
  // A null array must be caught before the switch, since the writers below compute addresses from
  // it.
  if (!deltas) {
    for (std::size_t i = 0; i < count; ++i) writeDeltaElement(out + i * stride, format, nullptr);
    return;
  }
  switch (format.format) {
    case 0: writeFloats(out, stride, format.writeFourthFloat, deltas, vertices, count); break;
    case 1:
      // The F16C test also guards the AVX-512 path, which is chosen inside writeHalvesFast and
      // needs both.
      platform::cpuFeatures().f16c ? writeHalvesFast(out, stride, deltas, vertices, count)
                                   : writeHalves(out, stride, deltas, vertices, count);
      break;
    default: writePackedRun(out, stride, format.scale, deltas, vertices, count); break;
  }
}

}  // namespace

void writeDeltaRun(std::byte* out, std::size_t stride, const DeltaElementFormat& format, const float* deltas,
                   const std::uint16_t* vertices, std::size_t count) {
  writeRun(out, stride, format, deltas, vertices, count);
}

void writeDeltaRun(std::byte* out, std::size_t stride, const DeltaElementFormat& format, const float* deltas,
                   const std::uint32_t* vertices, std::size_t count) {
  writeRun(out, stride, format, deltas, vertices, count);
}

}  // namespace KYX::GpuSkinning
