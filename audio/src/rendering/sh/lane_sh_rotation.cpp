/*
 * Builds spherical-harmonic rotation blocks whose elements are repeated across Width lanes, and
 * multiplies coefficient vectors by them lane by lane. A compute call must come before the apply
 * calls: computeOrder2 fills what apply reads, while applyOrder3 also needs computeOrder3, since
 * computeOrder2 leaves the order-3 block untouched.
 */
#include "rendering/sh/lane_sh_rotation.h"

#include "dsp/sh/sh_rotation.h"

namespace kyxa {
namespace {

// The engine's rotation blocks of R^T hold element (m, n) of the rotation by R at
// their (m, n) position; spread each over the lanes, row by row.
template <int Width>
void spreadBlocks(int order, const float rotation[9], float* const targets[3]) {
  const float transposed[9] = {rotation[0], rotation[3], rotation[6], rotation[1], rotation[4],
                               rotation[7], rotation[2], rotation[5], rotation[8]};
  // Room for orders 1 to 3: 9 + 25 + 49 = 83 floats.
  float blocks[83];
  computeSHRotation(order, transposed, blocks);
  for (int l = 1; l <= order; ++l) {
    const float* block = blocks + shRotationBlockOffset(l);
    const int size = 2 * l + 1;
    for (int m = 0; m < size; ++m) {
      for (int n = 0; n < size; ++n) {
        float* element = targets[l - 1] + (m * size + n) * Width;
        // The source is read column by column and the target written row by row: for l = 1, m = 0,
        // n = 2 the value block[6] goes to element 2.
        for (int lane = 0; lane < Width; ++lane) element[lane] = block[m + n * size];
      }
    }
  }
}

template <int Width>
void applyBlock(const float* block, int l, const float* in, float* out) {
  const int size = 2 * l + 1, base = l * l;
  for (int m = 0; m < size; ++m) {
    float* o = out + (base + m) * Width;
    // Clearing before accumulating is why in and out must not overlap: a later row still reads the
    // input vectors that earlier rows would have overwritten.
    for (int lane = 0; lane < Width; ++lane) o[lane] = 0.0f;
    for (int n = 0; n < size; ++n) {
      const float* e = block + (m * size + n) * Width;
      const float* c = in + (base + n) * Width;
      for (int lane = 0; lane < Width; ++lane) o[lane] += e[lane] * c[lane];
    }
  }
}

}  // namespace

template <int Width>
void LaneSHRotation<Width>::computeOrder2(const float rotation[9]) {
  float* const targets[3] = {order1, order2, order3};
  spreadBlocks<Width>(2, rotation, targets);
}

template <int Width>
void LaneSHRotation<Width>::computeOrder3(const float rotation[9]) {
  float* const targets[3] = {order1, order2, order3};
  spreadBlocks<Width>(3, rotation, targets);
}

template <int Width>
void LaneSHRotation<Width>::apply(const float* in, float* out) const {
  for (int lane = 0; lane < Width; ++lane) out[lane] = in[lane];
  applyBlock<Width>(order1, 1, in, out);
  applyBlock<Width>(order2, 2, in, out);
}

template <int Width>
void LaneSHRotation<Width>::applyOrder3(const float* in, float* out) const {
  // Touches vectors 9 to 15 only, counted from the same start as in apply, so both buffers need
  // room for 16.
  applyBlock<Width>(order3, 3, in, out);
}

// The template bodies live here, so another width needs its own instantiation here and an extern
// declaration in the header.
template struct LaneSHRotation<4>;
template struct LaneSHRotation<8>;
template struct LaneSHRotation<12>;

}  // namespace kyxa
