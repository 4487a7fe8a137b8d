#include "morph/packed_blocks.h"

#include "morph/sixteen_lanes.h"  // first: it brings the intrinsics under its warning guard

#include <type_traits>

#include "morph/delta_loads.h"
#include "morph/repack_lanes.h"

namespace KYX::GpuSkinning {
namespace {

// The steps of the eight-lane packer (packed_blocks_avx2.cpp), sixteen lanes at once; the
// three-input logic folds each sign and field step into one instruction.

// The scales and constants, made once per run: opaque to the optimiser, so that it
// keeps them in registers instead of building them on every block.
struct Constants {
  __m512 x, y, z;  // the scales
  __m512i magnitude, limit, one, floor, doublings, k, sign, belowHalf, field0, field1, field2;
};

template <class V>
[[gnu::target("avx512f")]] inline V held(V v) {
  asm("" : "+v"(v));
  return v;
}

[[gnu::target("avx512f")]] inline __m512i held(std::int32_t value) { return held(_mm512_set1_epi32(value)); }

[[gnu::target("avx512f")]] inline Constants makeConstants(const float scale[3]) {
  return {held(_mm512_set1_ps(scale[0])),
          held(_mm512_set1_ps(scale[1])),
          held(_mm512_set1_ps(scale[2])),
          held(0x7FFFFFFF),
          held(0x48FFFFFF),  // the largest magnitude below 2^19
          held(0x3F800000),  // 1.0
          held(~0x7FFFFF),
          held(3 << 23),
          held(0x43FF8000),  // 511.0
          held(INT32_MIN),
          held(0x3EFFFFFF),  // 0x1.fffffep-2
          held(0x3FF),
          held(0x3FF << 10),
          held(0x3FF << 20)};
}

// ((a & b) | c) and (a | (b & c)) as three-input logic tables.
constexpr int kAndOr = 0xEA;
constexpr int kOrAnd = 0xF8;

[[gnu::target("avx512f")]] inline __m512i truncatedNearest(__m512 v, const Constants& c) {
  const __m512i bias = _mm512_ternarylogic_epi32(_mm512_castps_si512(v), c.sign, c.belowHalf, kAndOr);  // copysign
  return _mm512_cvttps_epi32(_mm512_add_ps(v, _mm512_castsi512_ps(bias)));
}

[[gnu::target("avx512f")]] inline __m512i packSixteen(__m512 x, __m512 y, __m512 z, const Constants& c,
                                                       __mmask16& repack) {
  x = _mm512_mul_ps(x, c.x);
  y = _mm512_mul_ps(y, c.y);
  z = _mm512_mul_ps(z, c.z);
  const __m512i largest = _mm512_max_epi32(_mm512_and_si512(_mm512_castps_si512(x), c.magnitude),
                                           _mm512_max_epi32(_mm512_and_si512(_mm512_castps_si512(y), c.magnitude),
                                                            _mm512_and_si512(_mm512_castps_si512(z), c.magnitude)));
  repack |= _mm512_cmpgt_epi32_mask(largest, c.limit);
  const __m512i e23 = _mm512_min_epi32(
      _mm512_max_epi32(_mm512_and_si512(_mm512_sub_epi32(c.one, largest), c.floor), _mm512_setzero_si512()),
      c.doublings);
  const __m512 k = _mm512_castsi512_ps(_mm512_add_epi32(e23, c.k));
  __m512i word =
      _mm512_ternarylogic_epi32(_mm512_slli_epi32(e23, 7), truncatedNearest(_mm512_mul_ps(x, k), c), c.field0, kOrAnd);
  word = _mm512_ternarylogic_epi32(word, _mm512_slli_epi32(truncatedNearest(_mm512_mul_ps(y, k), c), 10), c.field1,
                                   kOrAnd);
  return _mm512_ternarylogic_epi32(word, _mm512_slli_epi32(truncatedNearest(_mm512_mul_ps(z, k), c), 20), c.field2,
                                   kOrAnd);
}

// The x, y and z components of sixteen vertices in a row (48 floats from d): each
// component's floats picked from the first two loads, then from the third.
[[gnu::target("avx512f")]] inline void loadRunOfSixteen(const float* d, __m512& x, __m512& y, __m512& z) {
  const __m512 m0 = _mm512_loadu_ps(d), m1 = _mm512_loadu_ps(d + 16), m2 = _mm512_loadu_ps(d + 32);
  // Component c of vertex v is float 3v + c: index 3v + c of (m0, m1) while below 32,
  // else index 3v + c - 16 of (picked so far, m2).
  x = _mm512_permutex2var_ps(m0, _mm512_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 0, 0, 0, 0, 0), m1);
  y = _mm512_permutex2var_ps(m0, _mm512_setr_epi32(1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 0, 0, 0, 0, 0), m1);
  z = _mm512_permutex2var_ps(m0, _mm512_setr_epi32(2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 0, 0, 0, 0, 0, 0), m1);
  x = _mm512_permutex2var_ps(x, _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 17, 20, 23, 26, 29), m2);
  y = _mm512_permutex2var_ps(y, _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 21, 24, 27, 30), m2);
  z = _mm512_permutex2var_ps(z, _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 19, 22, 25, 28, 31), m2);
}

// The components of sixteen vertices anywhere, gathered. Lanes whose float offset
// would not fit the gather's 32-bit indices read nothing and are marked to repack.
template <class Index>
[[gnu::target("avx512f")]] inline void gatherSixteen(const float* deltas, __m512i vertices, __m512& x, __m512& y,
                                                     __m512& z, __mmask16& repack) {
  __mmask16 valid = 0xFFFF;
  if constexpr (std::is_same_v<Index, std::uint32_t>) {
    valid = _mm512_cmple_epu32_mask(vertices, _mm512_set1_epi32(0x2AAAAAA9));  // 3v + 2 < 2^31
    repack |= static_cast<__mmask16>(~valid);
  }
  const __m512i offsets = _mm512_add_epi32(vertices, _mm512_slli_epi32(vertices, 1));
  x = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), valid, offsets, deltas, 4);
  y = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), valid, offsets, deltas + 1, 4);
  z = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), valid, offsets, deltas + 2, 4);
}

[[gnu::target("avx512f")]] inline void storeSixteen(std::byte* out, std::size_t stride, __m512i words) {
  if (stride == 4) return _mm512_storeu_si512(out, words);
  alignas(64) std::uint32_t lanes[16];
  _mm512_store_si512(lanes, words);
  for (std::size_t l = 0; l < 16; ++l) storeWord(out + l * stride, lanes[l]);
}

// The sixteen-lane steps, for the block loop.
struct Avx512Lanes {
  static constexpr std::size_t kWidth = 16;
  using Mask = __mmask16;
  using Floats = __m512;
  using Constants = KYX::GpuSkinning::Constants;

  [[gnu::target("avx512f")]] static Constants constants(const float scale[3]) { return makeConstants(scale); }
  template <class Index>
  [[gnu::target("avx512f")]] static __m512i vertices(const Index* v) {
    return loadVertices(v);
  }
  [[gnu::target("avx512f")]] static bool followEachOther(__m512i v) { return KYX::GpuSkinning::followEachOther(v); }
  [[gnu::target("avx512f")]] static void loadRun(const float* d, __m512& x, __m512& y, __m512& z) {
    loadRunOfSixteen(d, x, y, z);
  }
  template <class Index>
  [[gnu::target("avx512f")]] static void gather(const float* deltas, const Index*, __m512i v, __m512& x, __m512& y,
                                                __m512& z, __mmask16& repack) {
    gatherSixteen<Index>(deltas, v, x, y, z, repack);
  }
  [[gnu::target("avx512f")]] static __m512i pack(__m512 x, __m512 y, __m512 z, const Constants& c,
                                                 __mmask16& repack) {
    return packSixteen(x, y, z, c, repack);
  }
  [[gnu::target("avx512f")]] static void store(std::byte* out, std::size_t stride, __m512i words) {
    storeSixteen(out, stride, words);
  }
};

}  // namespace
}  // namespace KYX::GpuSkinning

#pragma GCC push_options
#pragma GCC target("avx512f")
#include "morph/packed_block_loop.h"
#pragma GCC pop_options

namespace KYX::GpuSkinning {

template <class Index>
std::size_t writePackedBlocksAvx512(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                                    const Index* vertices, std::size_t count) {
  return writeBlocks<Avx512Lanes>(out, stride, scale, deltas, vertices, count);
}

template std::size_t writePackedBlocksAvx512(std::byte*, std::size_t, const float*, const float*, const std::uint16_t*,
                                             std::size_t);
template std::size_t writePackedBlocksAvx512(std::byte*, std::size_t, const float*, const float*, const std::uint32_t*,
                                             std::size_t);

}  // namespace KYX::GpuSkinning
