#pragma once

// Helpers of the AVX-512 writers; include only in files whose functions carry the
// avx512f target.

// g++ 12's 512-bit broadcasts start from a self-initialised undefined vector, which
// its uninitialised-use check reports inside the header.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

namespace KYX::GpuSkinning {

[[gnu::target("avx512f")]] inline __m512i loadVertices(const std::uint16_t* v) {
  return _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(v)));
}
[[gnu::target("avx512f")]] inline __m512i loadVertices(const std::uint32_t* v) { return _mm512_loadu_si512(v); }

// Whether the sixteen vertices follow each other in the mesh: each less its place is the first.
[[gnu::target("avx512f")]] inline bool followEachOther(__m512i vertices) {
  const __m512i base =
      _mm512_sub_epi32(vertices, _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  return _mm512_cmpneq_epi32_mask(base, _mm512_broadcastd_epi32(_mm512_castsi512_si128(base))) == 0;
}

}  // namespace KYX::GpuSkinning
