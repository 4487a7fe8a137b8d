/*
 * Blends four pairs of transforms at once with SSE2, each pair with its own weight. Rotations are
 * transposed so that one register holds the same component of all four, slerped together and
 * transposed back; translations and scales are then lerped one transform at a time. Both slerp
 * branches are computed for all lanes and a mask picks the result.
 */
#include "animation/TransformKernels.h"

#include <emmintrin.h>

#include <limits>

namespace animation::kernels {
namespace {

__m128 select(__m128 mask, __m128 whenSet, __m128 otherwise) {
  return _mm_or_ps(_mm_and_ps(mask, whenSet), _mm_andnot_ps(mask, otherwise));
}

__m128 madd(__m128 a, __m128 b, __m128 c) { return _mm_add_ps(_mm_mul_ps(a, b), c); }

// acos of c in [0, 1]: above one half as 2 asin(sqrt((1 - c) / 2)), below as
// pi/2 - asin(c), asin from its odd minimax polynomial on [0, 1/2].
__m128 arcCosine(__m128 c) {
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 upper = _mm_cmpgt_ps(c, half);
  // In both cases z is x squared and at most 0.25, so one polynomial serves all lanes. For c =
  // 0.92, z = 0.04 and x = 0.2, and twice asin(0.2) gives about 0.403.
  const __m128 z = select(upper, _mm_mul_ps(half, _mm_sub_ps(_mm_set1_ps(1.0f), c)), _mm_mul_ps(c, c));
  const __m128 x = select(upper, _mm_sqrt_ps(z), c);
  __m128 p = _mm_set1_ps(4.2163199048e-2f);
  p = madd(p, z, _mm_set1_ps(2.4181311049e-2f));
  p = madd(p, z, _mm_set1_ps(4.5470025998e-2f));
  p = madd(p, z, _mm_set1_ps(7.4953002686e-2f));
  p = madd(p, z, _mm_set1_ps(1.6666752422e-1f));
  const __m128 arcSine = madd(_mm_mul_ps(x, z), p, x);
  // The float nearest pi/2 is slightly too large; the small second constant takes the excess off
  // again.
  const __m128 below = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(1.57079637f), arcSine), _mm_set1_ps(-4.37113883e-8f));
  return select(upper, _mm_add_ps(arcSine, arcSine), below);
}

// sin of x in [0, pi/2]: its Taylor polynomial to the 13th power, below half an ulp there.
__m128 sine(__m128 x) {
  const __m128 x2 = _mm_mul_ps(x, x);
  __m128 p = _mm_set1_ps(1.6059043836821613e-10f);
  p = madd(p, x2, _mm_set1_ps(-2.5052108385441720e-8f));
  p = madd(p, x2, _mm_set1_ps(2.7557319223985893e-6f));
  p = madd(p, x2, _mm_set1_ps(-1.9841269841269841e-4f));
  p = madd(p, x2, _mm_set1_ps(8.3333333333333333e-3f));
  p = madd(p, x2, _mm_set1_ps(-1.6666666666666667e-1f));
  // The polynomial covers the terms from the cube up; x is added last, which keeps small angles
  // accurate.
  return madd(_mm_mul_ps(x, x2), p, x);
}

}  // namespace

void blendFour(const math::Transform* a, const math::Transform* b, const float* weights, math::Transform* out) {
  // Weights may have any alignment but must lie in [0, 1], or the angles below leave the range of
  // sine. The transforms are read and written with aligned instructions and need 16-byte
  // alignment.
  const __m128 t = _mm_loadu_ps(weights);
  const __m128 rest = _mm_sub_ps(_mm_set1_ps(1.0f), t);
  // Rotations as four lanes of x, y, z and w.
  __m128 ax = _mm_load_ps(&a[0].rotation.x), ay = _mm_load_ps(&a[1].rotation.x);
  __m128 az = _mm_load_ps(&a[2].rotation.x), aw = _mm_load_ps(&a[3].rotation.x);
  __m128 bx = _mm_load_ps(&b[0].rotation.x), by = _mm_load_ps(&b[1].rotation.x);
  __m128 bz = _mm_load_ps(&b[2].rotation.x), bw = _mm_load_ps(&b[3].rotation.x);
  _MM_TRANSPOSE4_PS(ax, ay, az, aw);
  _MM_TRANSPOSE4_PS(bx, by, bz, bw);
  // glm::slerp: the dot as glm sums it, the shorter arc, and its linear branch.
  const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(aw, bw), _mm_mul_ps(ax, bx)),
                                _mm_add_ps(_mm_mul_ps(ay, by), _mm_mul_ps(az, bz)));
  // Holds just the sign bit in lanes with a negative dot. The xors then negate b and the dot
  // there: -0.8 becomes 0.8, and b still stands for the same rotation.
  const __m128 flip = _mm_and_ps(_mm_cmplt_ps(dot, _mm_setzero_ps()), _mm_set1_ps(-0.0f));
  bx = _mm_xor_ps(bx, flip);
  by = _mm_xor_ps(by, flip);
  bz = _mm_xor_ps(bz, flip);
  bw = _mm_xor_ps(bw, flip);
  const __m128 cosine = _mm_xor_ps(dot, flip);
  // Nearly equal rotations have an angle near zero, where the arc formula would divide by a
  // vanishing sine; these lanes take the linear mix.
  const __m128 linear = _mm_cmpgt_ps(cosine, _mm_set1_ps(1.0f - std::numeric_limits<float>::epsilon()));
  // Rounding can push the cosine just past 1, which would put a negative number under the square
  // root.
  const __m128 angle = arcCosine(_mm_min_ps(cosine, _mm_set1_ps(1.0f)));
  const __m128 s0 = sine(_mm_mul_ps(rest, angle));
  const __m128 s1 = sine(_mm_mul_ps(t, angle));
  const __m128 s = sine(angle);
  const auto component = [&](__m128 x, __m128 z) {
    const __m128 mixed = _mm_add_ps(_mm_mul_ps(x, rest), _mm_mul_ps(z, t));
    const __m128 arc = _mm_div_ps(_mm_add_ps(_mm_mul_ps(s0, x), _mm_mul_ps(s1, z)), s);
    return select(linear, mixed, arc);
  };
  __m128 rx = component(ax, bx), ry = component(ay, by), rz = component(az, bz), rw = component(aw, bw);
  _MM_TRANSPOSE4_PS(rx, ry, rz, rw);
  const __m128 rotations[4] = {rx, ry, rz, rw};
  // Translation and scale: a (1 - w) + b w on x, y and z, with w = 1.
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  // The arguments run from the highest lane down, so the 1 lands in w. The mask clears w first, so
  // the inputs' own w never matters.
  const __m128 pointW = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
  float restOf[4], weightOf[4];
  _mm_storeu_ps(restOf, rest);
  _mm_storeu_ps(weightOf, t);
  for (int k = 0; k < 4; ++k) {
    const __m128 r = _mm_set1_ps(restOf[k]);
    const __m128 w = _mm_set1_ps(weightOf[k]);
    const auto lerp = [&](const glm::vec4& from, const glm::vec4& to) {
      const __m128 value = _mm_add_ps(_mm_mul_ps(_mm_load_ps(&from.x), r), _mm_mul_ps(_mm_load_ps(&to.x), w));
      return _mm_or_ps(_mm_and_ps(value, xyz), pointW);
    };
    const __m128 translation = lerp(a[k].translation, b[k].translation);
    const __m128 scale = lerp(a[k].scale, b[k].scale);
    // Stored only after everything needed from a[k] and b[k] has been read, so out may be the same
    // array as a or b.
    _mm_store_ps(&out[k].rotation.x, rotations[k]);
    _mm_store_ps(&out[k].translation.x, translation);
    _mm_store_ps(&out[k].scale.x, scale);
  }
}

}  // namespace animation::kernels
