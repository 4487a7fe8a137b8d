/*
 * Matrix routines for set-up work, all resting on one Householder factorisation. invertMatrix
 * factors its input into q and r, inverts r in place and multiplies it by the transpose of q;
 * pseudoInverse reduces its problem to such an inverse. A shortage of memory shows up either as a
 * false result or, from functions that return nothing, as an empty matrix, so the callers here
 * test for both.
 */
#include "direct_renderer/dense_linear_algebra.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kyxa {

namespace {

float& at(FloatMatrix& a, std::uint64_t i, std::uint64_t j) { return a.row(i)[j]; }
float at(const FloatMatrix& a, std::uint64_t i, std::uint64_t j) { return a.row(i)[j]; }

float columnNorm(const FloatMatrix& a, std::uint64_t j, std::uint64_t from, std::uint64_t m) {
  float sum = 0;
  for (std::uint64_t i = from; i < m; ++i) sum += at(a, i, j) * at(a, i, j);
  return std::sqrt(sum);
}

}  // namespace

bool multiplyMatrices(const FloatMatrix& a, const FloatMatrix& b, FloatMatrix& result) {
  // A mismatch still returns true, so a caller that needs a product must also test for an empty
  // result, as invertMatrix and pseudoInverse do.
  if (a.columns() != b.rows()) {
    result.release();
    return true;
  }
  // Building into a local matrix lets result be the same object as a or b.
  FloatMatrix product;
  if (!product.resize(a.rows(), b.columns())) return false;
  for (std::uint64_t i = 0; i < a.rows(); ++i)
    for (std::uint64_t j = 0; j < b.columns(); ++j) {
      float sum = 0;
      for (std::uint64_t k = 0; k < a.columns(); ++k) sum += at(a, i, k) * at(b, k, j);
      at(product, i, j) = sum;
    }
  return result.assign(product);
}

void transposeMatrix(const FloatMatrix& a, FloatMatrix& result) {
  FloatMatrix t;
  if (!t.resize(a.columns(), a.rows())) return result.release();
  for (std::uint64_t i = 0; i < a.rows(); ++i)
    for (std::uint64_t j = 0; j < a.columns(); ++j) at(t, j, i) = at(a, i, j);
  if (!result.assign(t)) result.release();
}

void householderQR(std::uint64_t m, std::uint64_t n, FloatMatrix& a, float* tau, float* norms1, float* norms2,
                   std::int32_t* permutation) {
  if (permutation) {
    for (std::uint64_t j = 0; j < n; ++j) {
      permutation[j] = std::int32_t(j);
      norms1[j] = norms2[j] = columnNorm(a, j, 0, m);
    }
  }
  const std::uint64_t steps = std::min(m, n);
  for (std::uint64_t i = 0; i < steps; ++i) {
    if (permutation) {
      std::uint64_t p = i;
      for (std::uint64_t j = i + 1; j < n; ++j)
        if (norms1[j] > norms1[p]) p = j;
      if (p != i) {
        for (std::uint64_t r = 0; r < m; ++r) std::swap(at(a, r, i), at(a, r, p));
        std::swap(permutation[i], permutation[p]);
        norms1[p] = norms1[i];
        norms2[p] = norms2[i];
      }
    }
    // A zero tau marks a step without a reflection, which formQ skips: the last row, or a column
    // already zero from row i down.
    tau[i] = 0;
    float s = columnNorm(a, i, i, m);
    if (i == m - 1 || s == 0) continue;
    // Taking the diagonal's sign puts the scaled head between 0 and 1, so adding 1 cannot cancel.
    // For the column (3, 4), s is 5, the reflector becomes (1.6, 0.8), tau 1.6 and R's diagonal
    // -5.
    if (at(a, i, i) != 0) s = std::copysign(s, at(a, i, i));
    for (std::uint64_t r = i; r < m; ++r) at(a, r, i) /= s;
    at(a, i, i) += 1;
    const float head = at(a, i, i);
    for (std::uint64_t j = i + 1; j < n; ++j) {
      float w = 0;
      for (std::uint64_t r = i; r < m; ++r) w += at(a, r, i) * at(a, r, j);
      const float g = -w / head;
      for (std::uint64_t r = i; r < m; ++r) at(a, r, j) += g * at(a, r, i);
      if (permutation && norms1[j] != 0) {
        // Dropping row i shrinks the column's norm without a new sum: norm 5 with entry 3 gives
        // ratio 0.6, t 0.64 and norm 4.
        const float ratio = std::fabs(at(a, i, j)) / norms1[j];
        const float t = std::max(0.0f, 1 - ratio * ratio);
        const float q = norms1[j] / norms2[j];
        if (q * q * t * 0.05f != 0) {
          norms1[j] *= std::sqrt(t);
        } else {
          norms1[j] = norms2[j] = columnNorm(a, j, i + 1, m);
        }
      }
    }
    // The head moves to tau only after the trailing columns are updated, since they read it from
    // the diagonal cell that R now takes over.
    tau[i] = head;
    at(a, i, i) = -s;
  }
}

void formQ(std::uint64_t m, std::uint64_t n, const FloatMatrix& a, const float* tau, const std::int32_t* permutation,
           FloatMatrix& q) {
  if (!q.resize(m, m)) return;
  q.zero();
  const std::uint64_t steps = std::min(m, n);
  std::vector<float> column(m);
  for (std::uint64_t c = 0; c < m; ++c) {
    std::fill(column.begin(), column.end(), 0.0f);
    const std::uint64_t unit = permutation && c < n ? std::uint64_t(permutation[c]) : c;
    column[std::min(unit, m - 1)] = 1;
    // Applying the reflectors last to first to a unit vector gives one column of their product, Q.
    for (std::uint64_t k = steps; k-- > 0;) {
      if (tau[k] == 0) continue;
      float w = tau[k] * column[k];
      for (std::uint64_t r = k + 1; r < m; ++r) w += at(a, r, k) * column[r];
      const float g = -w / tau[k];
      column[k] += g * tau[k];
      for (std::uint64_t r = k + 1; r < m; ++r) column[r] += g * at(a, r, k);
    }
    for (std::uint64_t r = 0; r < m; ++r) at(q, r, c) = column[r];
  }
}

bool QRDecomposition::factor(const FloatMatrix& a, FloatMatrix& q, FloatMatrix& r) {
  if (a.empty()) return false;
  const std::uint64_t m = a.rows(), n = a.columns();
  if (!r.assign(a) || !tau_.resize(n, 1) || !norms_.resize(n, 1)) return false;
  householderQR(m, n, r, tau_.data(), norms_.data(), norms_.data(), nullptr);
  formQ(m, n, r, tau_.data(), nullptr, q);
  if (q.rows() != m) return false;
  // Must follow formQ, which reads the reflectors out of these cells.
  for (std::uint64_t i = 0; i < n; ++i)
    for (std::uint64_t row = i + 1; row < m; ++row) at(r, row, i) = 0;
  return true;
}

bool invertMatrix(const FloatMatrix& a, FloatMatrix& x) {
  FloatMatrix q, r;
  QRDecomposition qr;
  if (!qr.factor(a, q, r) || r.rows() != r.columns()) return false;
  const std::uint64_t n = r.rows();
  // R⁻¹ in place, from the last column back, so that each column still finds the
  // columns of R to its left.
  for (std::uint64_t i = 0; i < n; ++i) {
    if (at(r, i, i) == 0) return false;
    at(r, i, i) = 1 / at(r, i, i);
  }
  for (std::uint64_t j = n; j-- > 0;)
    for (std::uint64_t i = j; i-- > 0;) {
      // For R with rows (2, 1) and (0, 4) the diagonal is already 0.5 and 0.25; the corner becomes
      // -(1 · 0.25) · 0.5 = -0.125.
      float sum = 0;
      for (std::uint64_t k = i + 1; k <= j; ++k) sum += at(r, i, k) * at(r, k, j);
      at(r, i, j) = -sum * at(r, i, i);
    }
  FloatMatrix qt;
  transposeMatrix(q, qt);
  return multiplyMatrices(r, qt, x) && !x.empty();
}

bool pseudoInverse(const FloatMatrix& a, FloatMatrix& p) {
  FloatMatrix at, gram, inverse;
  // The product a · aᵀ has an inverse only when the rows of a are linearly independent, so a may
  // not have more rows than columns.
  transposeMatrix(a, at);
  return multiplyMatrices(a, at, gram) && invertMatrix(gram, inverse) && multiplyMatrices(at, inverse, p) && !p.empty();
}

}  // namespace kyxa
