/*
 * Blends runs of transforms in SSE or AVX2 registers. blendRun walks the arrays and hands blocks
 * to blendEight or blendFour, which load the rotations, transpose them so that one register holds
 * one component of several joints, call slerpLanes and transpose back. Translations and scales
 * then go joint by joint through lerpPoints. The shared lane code is included once per namespace,
 * over a V of that width, so both widths run the same source.
 */
#include "animation/transform_kernels.h"

#include <immintrin.h>

#include <limits>

#include "platform/cpu_features.h"

namespace animation::kernels {
namespace {

// The lane helpers inline into the SSE and the AVX2 loops, each in its own encoding.
#define KYX_KERNEL [[gnu::always_inline]] inline

// Four lanes, SSE.
namespace sse {
struct V {
  __m128 v;
};
KYX_KERNEL V operator+(V a, V b) { return {_mm_add_ps(a.v, b.v)}; }
KYX_KERNEL V operator-(V a, V b) { return {_mm_sub_ps(a.v, b.v)}; }
KYX_KERNEL V operator*(V a, V b) { return {_mm_mul_ps(a.v, b.v)}; }
KYX_KERNEL V operator/(V a, V b) { return {_mm_div_ps(a.v, b.v)}; }
KYX_KERNEL V operator^(V a, V b) { return {_mm_xor_ps(a.v, b.v)}; }
KYX_KERNEL V operator&(V a, V b) { return {_mm_and_ps(a.v, b.v)}; }
// Lanes that compare true come back with all bits set, the others as zero; a NaN operand compares
// false.
KYX_KERNEL V greater(V a, V b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
KYX_KERNEL V less(V a, V b) { return {_mm_cmplt_ps(a.v, b.v)}; }
// Merges bit by bit, so the mask must be all ones or all zeros in each lane, as greater and less
// give it.
KYX_KERNEL V select(V mask, V whenSet, V otherwise) {
  return {_mm_or_ps(_mm_and_ps(mask.v, whenSet.v), _mm_andnot_ps(mask.v, otherwise.v))};
}
KYX_KERNEL V minimum(V a, V b) { return {_mm_min_ps(a.v, b.v)}; }
KYX_KERNEL V squareRoot(V a) { return {_mm_sqrt_ps(a.v)}; }
KYX_KERNEL V splat(V, float value) { return {_mm_set1_ps(value)}; }
#include "animation/transform_lanes.inl"
}  // namespace sse

// Eight lanes, AVX2 (without fused multiply-add: the same roundings as SSE).
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
struct V {
  __m256 v;
};
KYX_KERNEL V operator+(V a, V b) { return {_mm256_add_ps(a.v, b.v)}; }
KYX_KERNEL V operator-(V a, V b) { return {_mm256_sub_ps(a.v, b.v)}; }
KYX_KERNEL V operator*(V a, V b) { return {_mm256_mul_ps(a.v, b.v)}; }
KYX_KERNEL V operator/(V a, V b) { return {_mm256_div_ps(a.v, b.v)}; }
KYX_KERNEL V operator^(V a, V b) { return {_mm256_xor_ps(a.v, b.v)}; }
KYX_KERNEL V operator&(V a, V b) { return {_mm256_and_ps(a.v, b.v)}; }
KYX_KERNEL V greater(V a, V b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
KYX_KERNEL V less(V a, V b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
// The blend looks at the sign bit of each mask lane alone, which for masks from greater and less
// picks the same lanes as the SSE form.
KYX_KERNEL V select(V mask, V whenSet, V otherwise) { return {_mm256_blendv_ps(otherwise.v, whenSet.v, mask.v)}; }
KYX_KERNEL V minimum(V a, V b) { return {_mm256_min_ps(a.v, b.v)}; }
KYX_KERNEL V squareRoot(V a) { return {_mm256_sqrt_ps(a.v)}; }
KYX_KERNEL V splat(V, float value) { return {_mm256_set1_ps(value)}; }
#include "animation/transform_lanes.inl"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// Translation and scale: a (1 - w) + b w on x, y and z, with w = 1.
KYX_KERNEL void lerpPoints(const math::Transform& a, const math::Transform& b, __m128 rest, __m128 weight,
                           math::Transform& out) {
  // The intrinsic lists lanes from high to low, so the zero falls on w.
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 pointW = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
  const auto lerp = [&](const glm::vec4& from, const glm::vec4& to) {
    // With weight 0.25 and rest 0.75, the values 2 and 6 give 1.5 + 1.5 = 3.
    const __m128 value = _mm_add_ps(_mm_mul_ps(_mm_load_ps(&from.x), rest), _mm_mul_ps(_mm_load_ps(&to.x), weight));
    // Clearing w to zero bits first lets the OR put in exactly 1, whatever w the inputs held.
    return _mm_or_ps(_mm_and_ps(value, xyz), pointW);
  };
  // Both results are computed before either is stored, so out may be the same object as a.
  const __m128 translation = lerp(a.translation, b.translation);
  const __m128 scale = lerp(a.scale, b.scale);
  _mm_store_ps(&out.translation.x, translation);
  _mm_store_ps(&out.scale.x, scale);
}

void blendFour(const math::Transform* a, const math::Transform* b, const float* weights, math::Transform* out) {
  const sse::V t{_mm_loadu_ps(weights)};
  sse::V ar[4], br[4], r[4];
  _Pragma("GCC unroll 8")
  for (int k = 0; k < 4; ++k) {
    // These loads need 16-byte aligned transforms; the weights, read with an unaligned load, may
    // lie anywhere.
    ar[k].v = _mm_load_ps(&a[k].rotation.x);
    br[k].v = _mm_load_ps(&b[k].rotation.x);
  }
  // Afterwards ar[0] holds the four x components and ar[3] the four w components.
  _MM_TRANSPOSE4_PS(ar[0].v, ar[1].v, ar[2].v, ar[3].v);
  _MM_TRANSPOSE4_PS(br[0].v, br[1].v, br[2].v, br[3].v);
  sse::slerpLanes(ar, br, t, r);
  _MM_TRANSPOSE4_PS(r[0].v, r[1].v, r[2].v, r[3].v);
  // Only rotations are overwritten here, so when out is a, lerpPoints below still finds the old
  // translations and scales.
  _Pragma("GCC unroll 8")
  for (int k = 0; k < 4; ++k) _mm_store_ps(&out[k].rotation.x, r[k].v);
  alignas(16) float weightOf[4];
  _mm_store_ps(weightOf, t.v);
  _Pragma("GCC unroll 8")
  for (int k = 0; k < 4; ++k) {
    const __m128 w = _mm_set1_ps(weightOf[k]);
    lerpPoints(a[k], b[k], _mm_sub_ps(_mm_set1_ps(1.0f), w), w, out[k]);
  }
}

// Rows 0..3 to lanes x, y, z and w and back: the transposition of each 128-bit half.
[[gnu::always_inline, gnu::target("avx2")]] inline void transposeHalves(avx2::V* rows) {
  // In each half, t0 becomes x0 x1 y0 y1 and t1 becomes x2 x3 y2 y3; joining their low pairs gives
  // x0 x1 x2 x3, and their high pairs give the y lane.
  const __m256 t0 = _mm256_unpacklo_ps(rows[0].v, rows[1].v);
  const __m256 t1 = _mm256_unpacklo_ps(rows[2].v, rows[3].v);
  const __m256 t2 = _mm256_unpackhi_ps(rows[0].v, rows[1].v);
  const __m256 t3 = _mm256_unpackhi_ps(rows[2].v, rows[3].v);
  rows[0].v = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
  rows[1].v = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
  rows[2].v = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
  rows[3].v = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(3, 2, 3, 2));
}

// May run only on a processor with AVX2, which blendRun checks before it calls.
[[gnu::target("avx2")]] void blendEight(const math::Transform* a, const math::Transform* b, const float* weights,
                                         math::Transform* out) {
  const avx2::V t{_mm256_loadu_ps(weights)};
  // Row k holds rotation k in its low half and rotation k + 4 in its high half.
  avx2::V ar[4], br[4], r[4];
  _Pragma("GCC unroll 8")
  for (int k = 0; k < 4; ++k) {
    ar[k].v = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(&a[k].rotation.x)),
                                   _mm_load_ps(&a[k + 4].rotation.x), 1);
    br[k].v = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(&b[k].rotation.x)),
                                   _mm_load_ps(&b[k + 4].rotation.x), 1);
  }
  transposeHalves(ar);
  transposeHalves(br);
  avx2::slerpLanes(ar, br, t, r);
  // The transposition is its own inverse, so the same helper turns lanes back into rows.
  transposeHalves(r);
  _Pragma("GCC unroll 8")
  for (int k = 0; k < 4; ++k) {
    _mm_store_ps(&out[k].rotation.x, _mm256_castps256_ps128(r[k].v));
    _mm_store_ps(&out[k + 4].rotation.x, _mm256_extractf128_ps(r[k].v, 1));
  }
  _Pragma("GCC unroll 8")
  for (int k = 0; k < 8; ++k) {
    const __m128 w = _mm_broadcast_ss(&weights[k]);
    lerpPoints(a[k], b[k], _mm_sub_ps(_mm_set1_ps(1.0f), w), w, out[k]);
  }
}

}  // namespace

void blendRun(const math::Transform* a, const math::Transform* b, const float* weights, std::size_t weightStep,
              math::Transform* out, std::size_t count) {
  // Asked on the first call and kept for later ones.
  static const bool wide = platform::cpuFeatures().avx2;
  float spread[8];
  for (std::size_t i = 0; i < count; i += 4) {
    // With AVX2 and count 12, i = 0 takes eight; at i = 8 the sum 16 exceeds 12, so blendFour does
    // the last four.
    const bool eight = wide && i + 8 <= count;
    const std::size_t lanes = eight ? 8 : 4;
    const float* w = weights + i * weightStep;
    // The kernels read four or eight consecutive weights, so a single shared weight is copied into
    // that many slots rather than read past its end.
    if (weightStep == 0) {
      for (std::size_t k = 0; k < lanes; ++k) spread[k] = *weights;
      w = spread;
    }
    if (eight) {
      blendEight(a + i, b + i, w, out + i);
      // Makes a step of eight together with the loop's own 4.
      i += 4;
    } else {
      blendFour(a + i, b + i, w, out + i);
    }
  }
}

}  // namespace animation::kernels
