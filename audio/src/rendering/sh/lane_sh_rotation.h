#pragma once

#include <cstdint>

namespace kyxa {

// Spherical-harmonic rotation blocks of orders 1 to 3 whose elements are band
// vectors of Width floats (4, 8 or 12), all lanes equal, so that rotated
// coefficients multiply band vectors directly. The order-1 block in harmonic order
// (y, z, x) is R1[m][n] = R[p(m)][p(n)] for the rotation rows R (x, y, z); coefficient
// vectors are Width floats each, in ACN order.
template <int Width>
struct LaneSHRotation {
  // Element (m, n) of block l (m, n from -l to l) is at block + ((m + l)(2l + 1) + n + l) * Width.
  float order1[9 * Width];
  float order2[25 * Width];
  float order3[49 * Width];

  void computeOrder2(const float rotation[9]);
  void computeOrder3(const float rotation[9]);
  // Coefficient 0 copied, 1 .. 3 through the order-1 block, 4 .. 8 through the
  // order-2 block; in and out hold 9 band vectors and differ.
  void apply(const float* in, float* out) const;
  // Coefficients 9 .. 15 through the order-3 block (the caller's step).
  void applyOrder3(const float* in, float* out) const;
};

extern template struct LaneSHRotation<4>;
extern template struct LaneSHRotation<8>;
extern template struct LaneSHRotation<12>;

}  // namespace kyxa
