/*
 * Implements the 4 x 4 arithmetic behind point transforms, building the inverse from signed 3 x 3
 * minors and leaving the operands of each operation unchanged.
 */
#include "interaction/proximity_field/matrix4.h"

namespace KYX {
namespace {

float minor3(const Matrix4& a, int row, int column) {
  float v[3][3];
  for (int r = 0, i = 0; r < 4; ++r) {
    if (r == row) continue;
    for (int c = 0, j = 0; c < 4; ++c) {
      if (c == column) continue;
      v[i][j++] = a.m[r][c];
    }
    // Advances only for kept rows, so v fills without a gap at the skipped one.
    ++i;
  }
  return v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) - v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
         v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
}

float cofactor(const Matrix4& a, int row, int column) {
  return ((row + column) % 2 ? -1.0f : 1.0f) * minor3(a, row, column);
}

}  // namespace

Matrix4 Matrix4::identity() {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      for (int k = 0; k < 4; ++k) r.m[i][j] += m[i][k] * o.m[k][j];
    }
  }
  return r;
}

Matrix4 Matrix4::inverse() const {
  float determinant = 0;
  for (int c = 0; c < 4; ++c) determinant += m[0][c] * cofactor(*this, 0, c);
  Matrix4 r;
  for (int i = 0; i < 4; ++i) {
    // The swapped indices (j, i) transpose the cofactors. For the diagonal 2, 4, 5, 1 the
    // determinant is 40 and entry [0][0] is 20 / 40 = 0.5. A zero determinant yields infinities or
    // NaN.
    for (int j = 0; j < 4; ++j) r.m[i][j] = cofactor(*this, j, i) / determinant;
  }
  return r;
}

Vector3 Matrix4::transformPoint(Vector3 p) const {
  float v[4] = {p.x, p.y, p.z, 1};
  float out[4] = {};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) out[i] += m[i][k] * v[k];
  }
  return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

}  // namespace KYX
