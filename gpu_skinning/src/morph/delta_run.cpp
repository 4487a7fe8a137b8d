#include "morph/delta_run.h"

#include <immintrin.h>

#include <cstring>

#include "encoding/element_writer.h"
#include "encoding/packed1010102.h"
#include "platform/cpu_features.h"

namespace KYX::GpuSkinning {
namespace {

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
    const float* d = deltas + std::size_t{vertices[i]} * 3;
    const __m128i halves = _mm_cvtps_ph(_mm_set_ps(0.0f, d[2], d[1], d[0]), _MM_FROUND_TO_NEAREST_INT);
    _mm_stream_si64(reinterpret_cast<long long*>(out), _mm_cvtsi128_si64(halves));
  }
  _mm_sfence();
}

// Four packed words at once: the components as vectors, the doubling count from
// the largest magnitude (doubling is exact, so e = [L <= 0.5] + [L <= 0.25] +
// [L <= 0.125]), and the rounding of packSnorm10x3Exp2 in 32-bit integers. A group
// with a magnitude the integers cannot hold goes to the scalar packer.
inline __m128i roundedLow10(__m128 value, __m128 magnitude) {
  const __m128i truncated = _mm_cvttps_epi32(value);
  const __m128 fraction = _mm_sub_ps(value, _mm_cvtepi32_ps(truncated));
  const __m128i up = _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f)));
  const __m128i down = _mm_castps_si128(_mm_cmple_ps(fraction, _mm_set1_ps(-0.5f)));
  const __m128i rounded = _mm_add_epi32(_mm_sub_epi32(truncated, up), down);
  const __m128i finite = _mm_castps_si128(_mm_cmplt_ps(magnitude, _mm_set1_ps(2147483648.0f)));
  return _mm_and_si128(_mm_and_si128(rounded, finite), _mm_set1_epi32(0x3FF));
}

inline __m128 absolute(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

template <class Index>
void writePacked(std::byte* out, std::size_t stride, const float scale[3], const float* deltas, const Index* vertices,
                 std::size_t count) {
  const __m128 sx = _mm_set1_ps(scale[0]), sy = _mm_set1_ps(scale[1]), sz = _mm_set1_ps(scale[2]);
  const __m128 zero = _mm_setzero_ps(), limit = _mm_set1_ps(2147483648.0f / 511.0f / 8.0f);
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const float* d[4];
    for (int l = 0; l < 4; ++l) d[l] = deltas + std::size_t{vertices[i + l]} * 3;
    __m128 x = _mm_mul_ps(_mm_add_ps(_mm_set_ps(d[3][0], d[2][0], d[1][0], d[0][0]), zero), sx);
    __m128 y = _mm_mul_ps(_mm_add_ps(_mm_set_ps(d[3][1], d[2][1], d[1][1], d[0][1]), zero), sy);
    __m128 z = _mm_mul_ps(_mm_add_ps(_mm_set_ps(d[3][2], d[2][2], d[1][2], d[0][2]), zero), sz);
    const __m128 ax = absolute(x), ay = absolute(y), az = absolute(z);
    // Too large for 32-bit rounding (NaN passes: it packs as 0 either way).
    const __m128 large = _mm_or_ps(_mm_or_ps(_mm_cmpge_ps(ax, limit), _mm_cmpge_ps(ay, limit)), _mm_cmpge_ps(az, limit));
    if (_mm_movemask_ps(large) != 0) {
      for (int l = 0; l < 4; ++l) storeWord(out + (i + l) * stride, packSnorm10x3Exp2(d[l], scale));
      continue;
    }
    // std::max of the three in order: NaN only when x is NaN.
    const __m128 largest = _mm_max_ps(az, _mm_max_ps(ay, ax));
    const __m128i e1 = _mm_castps_si128(_mm_cmple_ps(largest, _mm_set1_ps(0.5f)));
    const __m128i e2 = _mm_castps_si128(_mm_cmple_ps(largest, _mm_set1_ps(0.25f)));
    const __m128i e3 = _mm_castps_si128(_mm_cmple_ps(largest, _mm_set1_ps(0.125f)));
    const __m128i exponent = _mm_sub_epi32(_mm_sub_epi32(_mm_sub_epi32(_mm_setzero_si128(), e1), e2), e3);
    // 511 * 2^e, applied as the scalar packer does: doubling first (exact), then * 511.
    const __m128 doubling = _mm_castsi128_ps(_mm_add_epi32(_mm_slli_epi32(exponent, 23), _mm_set1_epi32(0x3F800000)));
    const __m128 k = _mm_set1_ps(511.0f);
    x = _mm_mul_ps(_mm_mul_ps(x, doubling), k);
    y = _mm_mul_ps(_mm_mul_ps(y, doubling), k);
    z = _mm_mul_ps(_mm_mul_ps(z, doubling), k);
    __m128i word = roundedLow10(x, absolute(x));
    word = _mm_or_si128(word, _mm_slli_epi32(roundedLow10(y, absolute(y)), 10));
    word = _mm_or_si128(word, _mm_slli_epi32(roundedLow10(z, absolute(z)), 20));
    word = _mm_or_si128(word, _mm_slli_epi32(exponent, 30));
    if (stride == 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), word);
    } else {
      alignas(16) std::uint32_t words[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(words), word);
      for (int l = 0; l < 4; ++l) storeWord(out + (i + l) * stride, words[l]);
    }
  }
  for (; i < count; ++i) storeWord(out + i * stride, packSnorm10x3Exp2(deltas + std::size_t{vertices[i]} * 3, scale));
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
