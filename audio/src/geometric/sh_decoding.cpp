/*
 * Samples the spherical harmonics at each direction of the order's set, forms the Gram matrix of
 * those samples, inverts it and multiplies the samples by the inverse. The sums run in double and
 * are narrowed to float at the end. The output matrix is touched only once the inversion has
 * succeeded.
 */
#include "geometric/sh_decoding.h"

#include <cmath>
#include <utility>
#include <vector>

#include "geometric/direction_sets.h"
#include "geometric/sh_basis.h"

namespace kyxa {

bool buildSHDecodingMatrix(std::uint64_t order, FloatMatrix& decoding) {
  if (order > 20) return false;
  std::uint64_t count = 0;
  const float* directions = directionSetForOrder(order, count);
  const std::uint64_t m = shCount(int(order));
  // Fewer directions than coefficients would make the Gram matrix singular: order 15 needs 16 * 16
  // = 256, more than a 240-point set has.
  if (m > count) return false;
  std::vector<float> y(count * m);
  for (std::uint64_t i = 0; i < count; ++i) {
    evaluateSHBasis(int(order), directions[3 * i], directions[3 * i + 1], directions[3 * i + 2], y.data() + i * m);
  }
  // Gram matrix and its inverse by Gauss-Jordan elimination with partial pivoting.
  std::vector<double> gram(m * m, 0.0), inverse(m * m, 0.0);
  for (std::uint64_t i = 0; i < count; ++i)
    for (std::uint64_t a = 0; a < m; ++a)
      for (std::uint64_t b = 0; b < m; ++b) gram[a * m + b] += double(y[i * m + a]) * y[i * m + b];
  for (std::uint64_t a = 0; a < m; ++a) inverse[a * m + a] = 1.0;
  // After step `col`, columns 0 to `col` of `gram` are those of the identity; the same row
  // operations turn `inverse` from the identity into the result.
  for (std::uint64_t col = 0; col < m; ++col) {
    std::uint64_t pivot = col;
    for (std::uint64_t r = col + 1; r < m; ++r)
      if (std::fabs(gram[r * m + col]) > std::fabs(gram[pivot * m + col])) pivot = r;
    if (std::fabs(gram[pivot * m + col]) < 1e-9) return false;
    for (std::uint64_t k = 0; k < m; ++k) {
      std::swap(gram[col * m + k], gram[pivot * m + k]);
      std::swap(inverse[col * m + k], inverse[pivot * m + k]);
    }
    const double scale = 1.0 / gram[col * m + col];
    for (std::uint64_t k = 0; k < m; ++k) {
      gram[col * m + k] *= scale;
      inverse[col * m + k] *= scale;
    }
    for (std::uint64_t r = 0; r < m; ++r) {
      if (r == col) continue;
      // Copied first because the loop below overwrites this element when k reaches `col`.
      const double factor = gram[r * m + col];
      if (factor == 0.0) continue;
      for (std::uint64_t k = 0; k < m; ++k) {
        gram[r * m + k] -= factor * gram[col * m + k];
        inverse[r * m + k] -= factor * inverse[col * m + k];
      }
    }
  }
  if (!decoding.resize(count, m)) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    for (std::uint64_t k = 0; k < m; ++k) {
      double sum = 0;
      for (std::uint64_t j = 0; j < m; ++j) sum += double(y[i * m + j]) * inverse[j * m + k];
      decoding.row(i)[k] = float(sum);
    }
  }
  return true;
}

}  // namespace kyxa
