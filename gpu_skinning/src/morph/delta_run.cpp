#include "morph/delta_run.h"

#include <immintrin.h>

#include <cstring>

#include "encoding/element_writer.h"
#include "encoding/packed1010102.h"
#include "platform/cpu_features.h"

namespace KYX::GpuSkinning {
namespace {

// One vertex's three components and a zero, read without touching the float after them.
inline __m128 loadDelta(const float* d) {
  const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d)));  // unaligned
  return _mm_movelh_ps(xy, _mm_load_ss(d + 2));
}

// Whole elements (the buffer's, with the fourth float) go out as streaming stores:
// the planes are written once and read by the host later.
template <class Index>
void writeFloats(std::byte* out, std::size_t stride, bool fourth, const float* deltas, const Index* vertices,
                 std::size_t count) {
  if (!fourth) {
    for (std::size_t i = 0; i < count; ++i, out += stride) storeFloats(out, deltas + std::size_t{vertices[i]} * 3, 3);
    return;
  }
  for (std::size_t i = 0; i < count; ++i, out += stride) {
    const float* d = deltas + std::size_t{vertices[i]} * 3;
    std::uint64_t xy;
    std::uint32_t z;
    std::memcpy(&xy, d, sizeof xy);
    std::memcpy(&z, d + 2, sizeof z);
    _mm_stream_si64(reinterpret_cast<long long*>(out), static_cast<long long>(xy));
    _mm_stream_si64(reinterpret_cast<long long*>(out + 8), static_cast<long long>(z));
  }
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

// Eight packed words at once: the components as vectors, the doubling
// count from the largest magnitude (doubling is exact, so e = [L <= 0.5] +
// [L <= 0.25] + [L <= 0.125]), and the rounding of packSnorm10x3Exp2 in 32-bit
// integers. Lanes with a magnitude the integers cannot hold are packed again by the
// scalar packer.
[[gnu::target("avx2")]] inline __m256i roundedLow10(__m256 value) {
  const __m256i truncated = _mm256_cvttps_epi32(value);
  const __m256 fraction = _mm256_sub_ps(value, _mm256_cvtepi32_ps(truncated));
  const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OQ));
  const __m256i down = _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(-0.5f), _CMP_LE_OQ));
  // NaN truncates to 0x80000000, whose low bits are 0, as the scalar packer gives.
  return _mm256_and_si256(_mm256_add_epi32(_mm256_sub_epi32(truncated, up), down), _mm256_set1_epi32(0x3FF));
}

[[gnu::target("avx2")]] inline __m256 absolute(__m256 v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }

// The x, y and z components of four vertices, one vector each.
template <class Index>
inline void loadComponents(const float* deltas, const Index* vertices, __m128& x, __m128& y, __m128& z) {
  __m128 r0 = loadDelta(deltas + std::size_t{vertices[0]} * 3), r1 = loadDelta(deltas + std::size_t{vertices[1]} * 3);
  __m128 r2 = loadDelta(deltas + std::size_t{vertices[2]} * 3), r3 = loadDelta(deltas + std::size_t{vertices[3]} * 3);
  _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
  x = r0;
  y = r1;
  z = r2;
}

// Whether the eight vertices follow each other in the mesh.
template <class Index>
inline bool runOfEight(const Index* vertices) {
  for (unsigned l = 1; l < 8; ++l) {
    if (vertices[l] != vertices[0] + l) return false;
  }
  return true;
}

// The x, y and z components of eight vertices in a row (24 floats from d), one
// vector each: each 128-bit half splits four vertices with three shuffles.
[[gnu::target("avx2")]] inline void loadRunOfEight(const float* d, __m256& x, __m256& y, __m256& z) {
  const __m256 m03 = _mm256_set_m128(_mm_loadu_ps(d + 12), _mm_loadu_ps(d));      // x0 y0 z0 x1 | x4 y4 z4 x5
  const __m256 m14 = _mm256_set_m128(_mm_loadu_ps(d + 16), _mm_loadu_ps(d + 4));  // y1 z1 x2 y2 | y5 z5 x6 y6
  const __m256 m25 = _mm256_set_m128(_mm_loadu_ps(d + 20), _mm_loadu_ps(d + 8));  // z2 x3 y3 z3 | z6 x7 y7 z7
  const __m256 xy = _mm256_shuffle_ps(m14, m25, _MM_SHUFFLE(2, 1, 3, 2));  // x2 y2 x3 y3
  const __m256 yz = _mm256_shuffle_ps(m03, m14, _MM_SHUFFLE(1, 0, 2, 1));  // y0 z0 y1 z1
  x = _mm256_shuffle_ps(m03, xy, _MM_SHUFFLE(2, 0, 3, 0));
  y = _mm256_shuffle_ps(yz, xy, _MM_SHUFFLE(3, 1, 2, 0));
  z = _mm256_shuffle_ps(yz, m25, _MM_SHUFFLE(3, 0, 3, 1));
}

template <class Index>
[[gnu::target("avx2")]] void writePackedAvx2(std::byte* out, std::size_t stride, const float scale[3],
                                              const float* deltas, const Index* vertices, std::size_t count) {
  const __m256 sx = _mm256_set1_ps(scale[0]), sy = _mm256_set1_ps(scale[1]), sz = _mm256_set1_ps(scale[2]);
  const __m256 zero = _mm256_setzero_ps(), limit = _mm256_set1_ps(2147483648.0f / 511.0f / 8.0f);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m256 x, y, z;
    if (runOfEight(vertices + i)) {
      loadRunOfEight(deltas + std::size_t{vertices[i]} * 3, x, y, z);
    } else {
      __m128 x0, y0, z0, x1, y1, z1;
      loadComponents(deltas, vertices + i, x0, y0, z0);
      loadComponents(deltas, vertices + i + 4, x1, y1, z1);
      x = _mm256_set_m128(x1, x0);
      y = _mm256_set_m128(y1, y0);
      z = _mm256_set_m128(z1, z0);
    }
    x = _mm256_mul_ps(_mm256_add_ps(x, zero), sx);
    y = _mm256_mul_ps(_mm256_add_ps(y, zero), sy);
    z = _mm256_mul_ps(_mm256_add_ps(z, zero), sz);
    const __m256 ax = absolute(x), ay = absolute(y), az = absolute(z);
    // Too large for 32-bit rounding (NaN passes: it packs as 0 either way).
    const __m256 large = _mm256_or_ps(_mm256_or_ps(_mm256_cmp_ps(ax, limit, _CMP_GE_OQ), _mm256_cmp_ps(ay, limit, _CMP_GE_OQ)),
                                      _mm256_cmp_ps(az, limit, _CMP_GE_OQ));
    // std::max of the three in order: NaN only when x is NaN.
    const __m256 largest = _mm256_max_ps(az, _mm256_max_ps(ay, ax));
    const __m256i e1 = _mm256_castps_si256(_mm256_cmp_ps(largest, _mm256_set1_ps(0.5f), _CMP_LE_OQ));
    const __m256i e2 = _mm256_castps_si256(_mm256_cmp_ps(largest, _mm256_set1_ps(0.25f), _CMP_LE_OQ));
    const __m256i e3 = _mm256_castps_si256(_mm256_cmp_ps(largest, _mm256_set1_ps(0.125f), _CMP_LE_OQ));
    const __m256i exponent = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_sub_epi32(_mm256_setzero_si256(), e1), e2), e3);
    // 511 * 2^e, applied as the scalar packer does: doubling first (exact), then * 511.
    const __m256 doubling =
        _mm256_castsi256_ps(_mm256_add_epi32(_mm256_slli_epi32(exponent, 23), _mm256_set1_epi32(0x3F800000)));
    const __m256 k = _mm256_set1_ps(511.0f);
    x = _mm256_mul_ps(_mm256_mul_ps(x, doubling), k);
    y = _mm256_mul_ps(_mm256_mul_ps(y, doubling), k);
    z = _mm256_mul_ps(_mm256_mul_ps(z, doubling), k);
    __m256i word = roundedLow10(x);
    word = _mm256_or_si256(word, _mm256_slli_epi32(roundedLow10(y), 10));
    word = _mm256_or_si256(word, _mm256_slli_epi32(roundedLow10(z), 20));
    word = _mm256_or_si256(word, _mm256_slli_epi32(exponent, 30));
    const auto largeLanes = static_cast<unsigned>(_mm256_movemask_ps(large));
    if (stride == 4 && largeLanes == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), word);
      continue;
    }
    alignas(32) std::uint32_t words[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(words), word);
    for (unsigned lanes = largeLanes; lanes != 0; lanes &= lanes - 1) {
      const unsigned l = static_cast<unsigned>(__builtin_ctz(lanes));
      words[l] = packSnorm10x3Exp2(deltas + std::size_t{vertices[i + l]} * 3, scale);
    }
    for (int l = 0; l < 8; ++l) storeWord(out + (i + l) * stride, words[l]);
  }
  for (; i < count; ++i) storeWord(out + i * stride, packSnorm10x3Exp2(deltas + std::size_t{vertices[i]} * 3, scale));
}

template <class Index>
void writePacked(std::byte* out, std::size_t stride, const float scale[3], const float* deltas, const Index* vertices,
                 std::size_t count) {
  if (platform::cpuFeatures().avx2) return writePackedAvx2(out, stride, scale, deltas, vertices, count);
  for (std::size_t i = 0; i < count; ++i) {
    storeWord(out + i * stride, packSnorm10x3Exp2(deltas + std::size_t{vertices[i]} * 3, scale));
  }
}

template <class Index>
void writeRun(std::byte* out, std::size_t stride, const DeltaElementFormat& format, const float* deltas,
              const Index* vertices, std::size_t count) {
  if (!deltas) {
    for (std::size_t i = 0; i < count; ++i) writeDeltaElement(out + i * stride, format, nullptr);
    return;
  }
  switch (format.format) {
    case 0: writeFloats(out, stride, format.writeFourthFloat, deltas, vertices, count); break;
    case 1:
      platform::cpuFeatures().f16c ? writeHalvesF16c(out, stride, deltas, vertices, count)
                                   : writeHalves(out, stride, deltas, vertices, count);
      break;
    default: writePacked(out, stride, format.scale, deltas, vertices, count); break;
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
