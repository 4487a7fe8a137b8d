#pragma once

#include <array>

#include "core/kyx_math.h"

namespace KYX {

// Row-major 4 x 4; points are columns (x, y, z, 1), divided by w after the product.
struct Matrix4 {
  std::array<std::array<float, 4>, 4> m{};

  static Matrix4 identity();
  Matrix4 operator*(const Matrix4& o) const;
  // By cofactors over the determinant; no test for a singular matrix.
  Matrix4 inverse() const;
  Vector3 transformPoint(Vector3 p) const;
};

}  // namespace KYX
