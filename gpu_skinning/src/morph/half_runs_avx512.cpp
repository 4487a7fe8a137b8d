#include "morph/half_runs.h"

#include "morph/sixteen_lanes.h"  // first: it brings the intrinsics under its warning guard

#include "morph/delta_loads.h"

namespace KYX::GpuSkinning {
namespace {

// The processor's conversion rounds to nearest even and quiets NaNs as floatToHalf does.
[[gnu::target("avx512f,f16c")]] inline __m256i halves(__m512 floats) {
  return _mm512_cvtps_ph(floats, _MM_FROUND_TO_NEAREST_INT);
}

// Sixteen vertices (48 floats from d) as four vectors of four (x, y, z, 0): vector j
// holds floats 12j to 12j + 11, picked from the first two loads or the last two.
template <class Index>
[[gnu::target("avx512f,f16c")]] std::size_t writeRuns(std::byte* out, const float* deltas, const Index* vertices,
                                                      std::size_t count) {
  const __m512i pick = _mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0);
  const __m512i second = _mm512_add_epi32(pick, _mm512_set1_epi32(12));
  const __m512i third = _mm512_add_epi32(pick, _mm512_set1_epi32(24 - 16));
  const __m512i fourth = _mm512_add_epi32(pick, _mm512_set1_epi32(36 - 16));
  constexpr __mmask16 kComponents = 0x7777;
  std::size_t i = 0;
  for (; i + 16 <= count && followEachOther(loadVertices(vertices + i)); i += 16) {
    const float* d = deltas + std::size_t{vertices[i]} * 3;
    for (int line = 0; line < 3; ++line) prefetchAhead(d + 16 * line);
    const __m512 m0 = _mm512_loadu_ps(d), m1 = _mm512_loadu_ps(d + 16), m2 = _mm512_loadu_ps(d + 32);
    const __m256i h0 = halves(_mm512_maskz_permutex2var_ps(kComponents, m0, pick, m1));
    const __m256i h1 = halves(_mm512_maskz_permutex2var_ps(kComponents, m0, second, m1));
    const __m256i h2 = halves(_mm512_maskz_permutex2var_ps(kComponents, m1, third, m2));
    const __m256i h3 = halves(_mm512_maskz_permutex2var_ps(kComponents, m1, fourth, m2));
    _mm512_storeu_si512(out + i * 8, _mm512_inserti64x4(_mm512_castsi256_si512(h0), h1, 1));
    _mm512_storeu_si512(out + i * 8 + 64, _mm512_inserti64x4(_mm512_castsi256_si512(h2), h3, 1));
  }
  return i;
}

}  // namespace

std::size_t writeHalfRunsAvx512(std::byte* out, const float* deltas, const std::uint16_t* vertices, std::size_t count) {
  return writeRuns(out, deltas, vertices, count);
}

std::size_t writeHalfRunsAvx512(std::byte* out, const float* deltas, const std::uint32_t* vertices, std::size_t count) {
  return writeRuns(out, deltas, vertices, count);
}

}  // namespace KYX::GpuSkinning
