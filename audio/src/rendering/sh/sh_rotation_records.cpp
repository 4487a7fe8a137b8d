/*
 * Rotates arrays of separate coefficient records, one routine per order picked from a table. Order
 * 0 is copied, order 1 uses the matrix directly, and higher orders compute their blocks once per
 * call and apply them to each record.
 */
#include "rendering/sh/sh_rotation_records.h"

#include <cstring>

#include "dsp/sh/sh_rotation.h"

namespace kyxa {
namespace {

constexpr std::uint64_t squared(std::uint64_t order) { return (order + 1) * (order + 1); }

// Order-1 record (W, Y, Z, X) from the rotation rows R0 .. R8.
void rotateOrder1(const float* r, const float* c, float* out) {
  // The coefficients act as a row vector times the matrix, so matrix columns supply the weights:
  // with r[1] = 1, an input of X = 1 alone gives Y = 1.
  out[0] = c[0];
  out[1] = r[4] * c[1] + r[7] * c[2] + r[1] * c[3];
  out[2] = r[5] * c[1] + r[8] * c[2] + r[2] * c[3];
  out[3] = r[3] * c[1] + r[6] * c[2] + r[0] * c[3];
}

template <int Order>
void rotateRecords(const float rotation[9], const CoefficientRecords& in, CoefficientRecords& out) {
  out.count = in.count;
  out.order = Order;
  out.stride = coefficientRecordStride(Order);
  SHRotation blocks;
  // Orders 0 and 1 leave the blocks unset and never read them.
  if constexpr (Order >= 2) blocks.compute(Order, rotation);
  for (std::uint64_t r = 0; r < in.count; ++r) {
    const float* c = in.data + r * in.stride;
    float* o = out.data + r * out.stride;
    // Clears the padding too: order 2 fills 9 of 12 floats. The input must not overlap the output,
    // since this runs before it is read.
    std::memset(o, 0, out.stride * sizeof(float));
    if constexpr (Order == 0) {
      o[0] = c[0];
    } else if constexpr (Order == 1) {
      rotateOrder1(rotation, c, o);
    } else {
      blocks.apply(Order, c, o);
    }
  }
}

}  // namespace

void SHRotation::compute(int order, const float rotation[9]) { computeSHRotation(order, rotation, blocks); }

void SHRotation::apply(int order, const float* in, float* out) const {
  out[0] = in[0];
  for (int l = 1; l <= order; ++l) {
    const float* block = blocks + shRotationBlockOffset(l);
    // Order l occupies 2l + 1 floats from l * l, so order 2 covers floats 4 to 8.
    const int size = 2 * l + 1, base = l * l;
    for (int m = 0; m < size; ++m) {
      float sum = 0.0f;
      for (int n = 0; n < size; ++n) sum += block[n * size + m] * in[base + n];
      out[base + m] = sum;
    }
  }
}

std::uint64_t coefficientRecordStride(std::uint64_t order) { return (squared(order) + 3) / 4 * 4; }

const RotateCoefficientRecords rotateCoefficientRecords[6] = {rotateRecords<0>, rotateRecords<1>, rotateRecords<2>,
                                                              rotateRecords<3>, rotateRecords<4>, rotateRecords<5>};

}  // namespace kyxa
