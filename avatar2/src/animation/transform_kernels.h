#pragma once

#include <xmmintrin.h>

#include <cstddef>

#include "core/math/transform.h"

// Vector forms of the pose operations' per-joint arithmetic: four lanes on SSE, eight on
// AVX2 where the processor has it.
namespace animation::kernels {

// out[i] = blendTransforms(a[i], b[i], weights[i * weightStep]) for i < count, a multiple
// of 4, every weight in [0, 1] (weightStep 0: one weight for all). Eight at a time on
// AVX2, else four. Translations and scales come out bit for bit; the rotations' spherical
// interpolation runs on polynomial arc-cosine and sine and stays within 1e-6 of
// glm::slerp per component (its linear branch near equal rotations is glm's, bit for
// bit). out may be a.
void blendRun(const math::Transform* a, const math::Transform* b, const float* weights, std::size_t weightStep,
              math::Transform* out, std::size_t count);

// Whether the four weights all lie in [0, 1] (none is NaN), as blendRun needs.
inline bool weightsInUnitRange(const float* weights) {
  const __m128 w = _mm_loadu_ps(weights);
  const __m128 inside = _mm_and_ps(_mm_cmpge_ps(w, _mm_setzero_ps()), _mm_cmple_ps(w, _mm_set1_ps(1.0f)));
  return _mm_movemask_ps(inside) == 0xF;
}

// The Hamilton product a * b of two quaternions held x, y, z, w, each component summed
// in quatMultiply's order (that of glm's operator* as well): the same bits.
inline __m128 hamiltonProduct(__m128 a, __m128 b) {
  const __m128 signW = _mm_set_ps(-0.0f, 0.0f, 0.0f, 0.0f);
  const __m128 t1 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3)), b);
  const __m128 t2 =
      _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(0, 2, 1, 0)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(0, 3, 3, 3)));
  const __m128 t3 =
      _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 2, 1)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 1, 0, 2)));
  const __m128 t4 =
      _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 0, 2)), _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 2, 1)));
  return _mm_sub_ps(_mm_add_ps(_mm_add_ps(t1, _mm_xor_ps(t2, signW)), _mm_xor_ps(t3, signW)), t4);
}

// conjugate(a) * b: the conjugate's negations are exact, so the same bits again.
inline __m128 conjugateTimes(__m128 a, __m128 b) {
  return hamiltonProduct(_mm_xor_ps(a, _mm_set_ps(0.0f, -0.0f, -0.0f, -0.0f)), b);
}

// q / glm::length(q) when that length is above 0, else the identity, for a quaternion
// held x, y, z, w: the length as glm sums it, (w² + x²) + (y² + z²), so the same bits.
inline __m128 normalizedOrIdentity(__m128 q) {
  const __m128 squares = _mm_mul_ps(q, q);
  const __m128 pairs = _mm_add_ps(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(0, 1, 2, 3)));
  const __m128 length = _mm_sqrt_ss(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1))));
  if (_mm_comigt_ss(length, _mm_setzero_ps())) return _mm_div_ps(q, _mm_shuffle_ps(length, length, 0));
  return _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
}

// parent.compose(child): the same operations in the same order, so the same bits; its
// rotation, translation and scale in registers.
struct ComposedLanes {
  __m128 rotation, translation, scale;
};
inline ComposedLanes composeLanes(const math::Transform& parent, const math::Transform& child) {
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 pointW = _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f);
  const __m128 a = _mm_load_ps(&parent.rotation.x);
  const __m128 b = _mm_load_ps(&child.rotation.x);
  // rotateVector(parent rotation, parent scale * child translation).
  const __m128 parentScale = _mm_load_ps(&parent.scale.x);
  const __m128 v = _mm_mul_ps(parentScale, _mm_load_ps(&child.translation.x));
  const auto cross = [](__m128 x, __m128 y) {
    const __m128 xYzx = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 yZxy = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 yYzx = _mm_shuffle_ps(y, y, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 xZxy = _mm_shuffle_ps(x, x, _MM_SHUFFLE(3, 1, 0, 2));
    return _mm_sub_ps(_mm_mul_ps(xYzx, yZxy), _mm_mul_ps(yYzx, xZxy));
  };
  const __m128 uv = cross(a, v);
  const __m128 w = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3));
  const __m128 turn = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_add_ps(_mm_mul_ps(w, uv), cross(a, uv)));
  const __m128 translation = _mm_add_ps(_mm_load_ps(&parent.translation.x), _mm_add_ps(v, turn));
  return {hamiltonProduct(a, b), _mm_or_ps(_mm_and_ps(translation, xyz), pointW),
          _mm_or_ps(_mm_and_ps(_mm_mul_ps(parentScale, _mm_load_ps(&child.scale.x)), xyz), pointW)};
}

// Stores the lanes into out, its rotation through normalizedOrIdentity when asked.
inline void storeComposed(const ComposedLanes& lanes, math::Transform& out, bool normalized) {
  _mm_store_ps(&out.rotation.x, normalized ? normalizedOrIdentity(lanes.rotation) : lanes.rotation);
  _mm_store_ps(&out.translation.x, lanes.translation);
  _mm_store_ps(&out.scale.x, lanes.scale);
}

// parent.compose(child) with its rotation through normalizedOrIdentity: the same
// operations in the same order, so the same bits.
inline math::Transform composeNormalized(const math::Transform& parent, const math::Transform& child) {
  math::Transform out;
  storeComposed(composeLanes(parent, child), out, true);
  return out;
}

}  // namespace animation::kernels
