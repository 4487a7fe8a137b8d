#include "morph/packed_blocks.h"

#include <immintrin.h>

#include "morph/delta_loads.h"
#include "morph/repack_lanes.h"

namespace KYX::GpuSkinning {
namespace {

// On AVX2 eight words are packed at once, the components of eight vertices in
// three vectors, with integer and bit steps that give packSnorm10x3Exp2's bits:
// - the doubling count from the bits of the largest magnitude m (nonnegative floats
//   order as their bits): e = min(3, max(0, floor(-log2 m))), which is the number
//   of doublings while m <= 0.5;
// - doubling is exact, so s * (511 * 2^e) rounds as (s * 2^e) * 511 does: one product;
// - halves away from zero by truncating v + copysign(0x1.fffffep-2, v): the sum
//   never rounds across the next integer, and a half rounds up to it.
// Lanes whose scaled components reach 2^19 in magnitude, are infinite or NaN are
// packed again by the scalar packer (NaN's bits lie above every number's).

// The scales and constants, made once per run: opaque to the optimiser, so that it
// keeps them (in registers or on the stack) instead of building them on every block.
struct Constants {
  __m256 x, y, z;  // the scales
  __m256i magnitude, limit, one, floor, doublings, k, sign, belowHalf, field;
};

template <class V>
[[gnu::target("avx2")]] inline V held(V v) {
  asm("" : "+x"(v));
  return v;
}

[[gnu::target("avx2")]] inline __m256i held(std::int32_t value) { return held(_mm256_set1_epi32(value)); }

[[gnu::target("avx2")]] inline Constants makeConstants(const float scale[3]) {
  return {held(_mm256_set1_ps(scale[0])),
          held(_mm256_set1_ps(scale[1])),
          held(_mm256_set1_ps(scale[2])),
          held(0x7FFFFFFF),
          held(0x48FFFFFF),  // the largest magnitude below 2^19
          held(0x3F800000),  // 1.0
          held(~0x7FFFFF),
          held(3 << 23),
          held(0x43FF8000),  // 511.0
          held(INT32_MIN),
          held(0x3EFFFFFF),  // 0x1.fffffep-2
          held(0x3FF)};
}

// The low ten bits of v rounded to the nearest integer, halves away from zero (|v| < 2^30).
[[gnu::target("avx2")]] inline __m256i nearestLow10(__m256 v, const Constants& c) {
  const __m256i bias = _mm256_or_si256(_mm256_and_si256(_mm256_castps_si256(v), c.sign), c.belowHalf);
  return _mm256_and_si256(_mm256_cvttps_epi32(_mm256_add_ps(v, _mm256_castsi256_ps(bias))), c.field);
}

// Eight words from the unscaled components; bit l is set in `repack` for a lane the
// scalar packer must pack.
[[gnu::target("avx2")]] inline __m256i packEight(__m256 x, __m256 y, __m256 z, const Constants& c,
                                                  unsigned& repack) {
  x = _mm256_mul_ps(x, c.x);
  y = _mm256_mul_ps(y, c.y);
  z = _mm256_mul_ps(z, c.z);
  const __m256i ax = _mm256_and_si256(_mm256_castps_si256(x), c.magnitude);
  const __m256i ay = _mm256_and_si256(_mm256_castps_si256(y), c.magnitude);
  const __m256i az = _mm256_and_si256(_mm256_castps_si256(z), c.magnitude);
  const __m256i largest = _mm256_max_epi32(ax, _mm256_max_epi32(ay, az));
  repack |= static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(largest, c.limit))));
  // e * 2^23: the bits of 1.0 less those of m, floored to a multiple of 2^23, kept in 0 to 3.
  const __m256i e23 = _mm256_min_epi32(
      _mm256_max_epi32(_mm256_and_si256(_mm256_sub_epi32(c.one, largest), c.floor), _mm256_setzero_si256()),
      c.doublings);
  const __m256 k = _mm256_castsi256_ps(_mm256_add_epi32(e23, c.k));  // 511 * 2^e
  __m256i word = nearestLow10(_mm256_mul_ps(x, k), c);
  word = _mm256_or_si256(word, _mm256_slli_epi32(nearestLow10(_mm256_mul_ps(y, k), c), 10));
  word = _mm256_or_si256(word, _mm256_slli_epi32(nearestLow10(_mm256_mul_ps(z, k), c), 20));
  return _mm256_or_si256(word, _mm256_slli_epi32(e23, 7));
}

// Whether the eight vertices follow each other in the mesh: each less its place is the first.
[[gnu::target("avx2")]] inline bool followEachOther(__m256i vertices) {
  const __m256i base = _mm256_sub_epi32(vertices, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  const __m256i first = _mm256_broadcastd_epi32(_mm256_castsi256_si128(base));
  return _mm256_movemask_epi8(_mm256_cmpeq_epi32(base, first)) == -1;
}

[[gnu::target("avx2")]] inline __m256i loadVertices(const std::uint16_t* v) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
}
[[gnu::target("avx2")]] inline __m256i loadVertices(const std::uint32_t* v) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v));
}

// The x, y and z components of eight vertices in a row (24 floats from d), one
// vector each: lane j of the three loads holds float j, 8 + j and 16 + j, so two
// blends gather each component's eight floats and one permutation puts them in
// vertex order.
[[gnu::target("avx2")]] inline void loadRunOfEight(const float* d, __m256& x, __m256& y, __m256& z) {
  const __m256 m0 = _mm256_loadu_ps(d), m1 = _mm256_loadu_ps(d + 8), m2 = _mm256_loadu_ps(d + 16);
  x = _mm256_blend_ps(_mm256_blend_ps(m0, m1, 0b10010010), m2, 0b00100100);
  y = _mm256_blend_ps(_mm256_blend_ps(m0, m1, 0b00100100), m2, 0b01001001);
  z = _mm256_blend_ps(_mm256_blend_ps(m0, m1, 0b01001001), m2, 0b10010010);
  x = _mm256_permutevar8x32_ps(x, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
  y = _mm256_permutevar8x32_ps(y, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6));
  z = _mm256_permutevar8x32_ps(z, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
}

// The x, y and z components of four vertices anywhere in the mesh, one vector each.
template <class Index>
inline void loadFour(const float* deltas, const Index* vertices, __m128& x, __m128& y, __m128& z) {
  __m128 r0 = loadDelta(deltas + std::size_t{vertices[0]} * 3), r1 = loadDelta(deltas + std::size_t{vertices[1]} * 3);
  __m128 r2 = loadDelta(deltas + std::size_t{vertices[2]} * 3), r3 = loadDelta(deltas + std::size_t{vertices[3]} * 3);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  x = r0;
  y = r1;
  z = r2;
}

// Eight words at out, stride bytes apart.
[[gnu::target("avx2")]] inline void storeEight(std::byte* out, std::size_t stride, __m256i words) {
  if (stride == 4) return _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), words);
  alignas(32) std::uint32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), words);
  for (std::size_t l = 0; l < 8; ++l) storeWord(out + l * stride, lanes[l]);
}

// The eight-lane steps, for the block loop.
struct Avx2Lanes {
  static constexpr std::size_t kWidth = 8;
  using Mask = unsigned;
  using Floats = __m256;
  using Constants = KYX::GpuSkinning::Constants;

  [[gnu::target("avx2")]] static Constants constants(const float scale[3]) { return makeConstants(scale); }
  template <class Index>
  [[gnu::target("avx2")]] static __m256i vertices(const Index* v) {
    return loadVertices(v);
  }
  [[gnu::target("avx2")]] static bool followEachOther(__m256i v) { return KYX::GpuSkinning::followEachOther(v); }
  [[gnu::target("avx2")]] static void loadRun(const float* d, __m256& x, __m256& y, __m256& z) {
    loadRunOfEight(d, x, y, z);
  }
  template <class Index>
  [[gnu::target("avx2")]] static void gather(const float* deltas, const Index* vertices, __m256i, __m256& x,
                                             __m256& y, __m256& z, unsigned&) {
    __m128 x0, y0, z0, x1, y1, z1;
    loadFour(deltas, vertices, x0, y0, z0);
    loadFour(deltas, vertices + 4, x1, y1, z1);
    x = _mm256_set_m128(x1, x0);
    y = _mm256_set_m128(y1, y0);
    z = _mm256_set_m128(z1, z0);
  }
  [[gnu::target("avx2")]] static __m256i pack(__m256 x, __m256 y, __m256 z, const Constants& c, unsigned& repack) {
    return packEight(x, y, z, c, repack);
  }
  [[gnu::target("avx2")]] static void store(std::byte* out, std::size_t stride, __m256i words) {
    storeEight(out, stride, words);
  }
};

}  // namespace
}  // namespace KYX::GpuSkinning

#pragma GCC push_options
#pragma GCC target("avx2")
#include "morph/packed_block_loop.h"
#pragma GCC pop_options

namespace KYX::GpuSkinning {

template <class Index>
std::size_t writePackedBlocksAvx2(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                                  const Index* vertices, std::size_t count) {
  return writeBlocks<Avx2Lanes>(out, stride, scale, deltas, vertices, count);
}

template std::size_t writePackedBlocksAvx2(std::byte*, std::size_t, const float*, const float*, const std::uint16_t*,
                                           std::size_t);
template std::size_t writePackedBlocksAvx2(std::byte*, std::size_t, const float*, const float*, const std::uint32_t*,
                                           std::size_t);

}  // namespace KYX::GpuSkinning
