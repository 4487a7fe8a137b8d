/*
 * Solves dense least-squares systems in two stages: factorize stores a Householder QR of A, or of
 * its transpose when A is wider than tall, and solve reuses it unchanged for one right-hand side
 * per call. The tall case reduces b with the reflectors and substitutes backwards; the wide case
 * substitutes forwards and then applies the reflectors in reverse. Both skip negligible pivots
 * instead of dividing by them.
 */
#include "dsp/hrtf/least_squares.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kyxa {
namespace {
constexpr double kNegligible = 1.1920929e-07;
}

bool LeastSquaresSolver::factorize(const std::vector<double>& a, std::uint64_t m, std::uint64_t n) {
  // Checked before anything changes, so a refused matrix leaves the previous factorisation usable.
  if (m == 0 || n == 0 || a.size() < m * n) return false;
  m_ = m;
  n_ = n;
  transposed_ = m < n;
  rows_ = transposed_ ? n : m;
  columns_ = transposed_ ? m : n;
  qr_.assign(rows_ * columns_, 0.0);
  for (std::uint64_t i = 0; i < m; ++i) {
    for (std::uint64_t j = 0; j < n; ++j) {
      // Column-major storage of A, or of A transposed.
      if (transposed_) {
        qr_[i * rows_ + j] = a[i * n + j];
      } else {
        qr_[j * rows_ + i] = a[i * n + j];
      }
    }
  }
  beta_.assign(columns_, 0.0);
  heads_.assign(columns_, 0.0);
  pivot_.resize(columns_);
  std::iota(pivot_.begin(), pivot_.end(), 0);
  auto column = [&](std::uint64_t j) { return qr_.data() + j * rows_; };
  for (std::uint64_t k = 0; k < columns_ && k < rows_; ++k) {
    // solve applies pivot_ in the tall case alone; exchanging columns of the transpose would
    // reorder the equations, which it does not undo.
    if (!transposed_) {  // pivot: the remaining column of largest norm
      std::uint64_t best = k;
      double bestNorm = -1;
      for (std::uint64_t j = k; j < columns_; ++j) {
        double norm = 0;
        for (std::uint64_t i = k; i < rows_; ++i) norm += column(j)[i] * column(j)[i];
        if (norm > bestNorm) {
          bestNorm = norm;
          best = j;
        }
      }
      if (best != k) {
        for (std::uint64_t i = 0; i < rows_; ++i) std::swap(column(k)[i], column(best)[i]);
        std::swap(pivot_[k], pivot_[best]);
      }
    }
    double* v = column(k);
    double norm = 0;
    for (std::uint64_t i = k; i < rows_; ++i) norm += v[i] * v[i];
    norm = std::sqrt(norm);
    // A zero column keeps beta_ and heads_ at 0, which makes its reflector the identity in solve.
    if (norm == 0) continue;
    // The sign opposite to v[k] avoids cancellation in the subtraction. A column (3, 4) has norm 5
    // and alpha -5, giving v = (8, 4), vv = 80 and beta 0.025.
    double alpha = v[k] > 0 ? -norm : norm;
    v[k] -= alpha;
    double vv = 0;
    for (std::uint64_t i = k; i < rows_; ++i) vv += v[i] * v[i];
    beta_[k] = vv > 0 ? 2.0 / vv : 0.0;
    // Must run before the head is replaced by R(k, k), as v[k] is still part of the reflector
    // here.
    for (std::uint64_t j = k + 1; j < columns_; ++j) {
      double dot = 0;
      for (std::uint64_t i = k; i < rows_; ++i) dot += v[i] * column(j)[i];
      dot *= beta_[k];
      for (std::uint64_t i = k; i < rows_; ++i) column(j)[i] -= dot * v[i];
    }
    // Keep the reflector below the diagonal and R's diagonal on it: store the
    // reflector's head separately in place of alpha.
    std::swap(v[k], alpha);  // v[k] = R(k, k), alpha = head of the reflector
    heads_[k] = alpha;
  }
  rank_ = 0;
  for (std::uint64_t k = 0; k < columns_ && k < rows_; ++k) {
    if (std::fabs(column(k)[k]) > kNegligible) ++rank_;
  }
  return true;
}

bool LeastSquaresSolver::solve(const double* b, double* x) const {
  if (qr_.empty()) return false;
  const std::uint64_t steps = std::min(rows_, columns_);
  const double* heads = heads_.data();
  auto reflect = [&](std::vector<double>& y, std::uint64_t k) {
    const double* v = qr_.data() + k * rows_;
    double dot = heads[k] * y[k];
    for (std::uint64_t i = k + 1; i < rows_; ++i) dot += v[i] * y[i];
    dot *= beta_[k];
    y[k] -= dot * heads[k];
    for (std::uint64_t i = k + 1; i < rows_; ++i) y[i] -= dot * v[i];
  };
  auto r = [&](std::uint64_t i, std::uint64_t j) { return qr_[j * rows_ + i]; };
  if (!transposed_) {
    std::vector<double> y(b, b + m_), z(n_, 0.0);
    for (std::uint64_t k = 0; k < steps; ++k) reflect(y, k);
    for (std::uint64_t k = steps; k-- > 0;) {
      // A skipped unknown keeps the 0 from z's initialisation and so adds nothing to the rows
      // above.
      if (std::fabs(r(k, k)) <= kNegligible) continue;
      double sum = y[k];
      for (std::uint64_t j = k + 1; j < steps; ++j) sum -= r(k, j) * z[j];
      z[k] = sum / r(k, k);
    }
    // z is in pivoted order: with pivot_ = {2, 0, 1}, z[0] becomes x[2].
    for (std::uint64_t j = 0; j < n_; ++j) x[pivot_[j]] = z[j];
    return true;
  }
  // A = R^T Q^T: solve R^T y = b forwards, then x = Q y.
  std::vector<double> y(rows_, 0.0);
  for (std::uint64_t k = 0; k < steps; ++k) {
    if (std::fabs(r(k, k)) <= kNegligible) continue;
    double sum = b[k];
    for (std::uint64_t j = 0; j < k; ++j) sum -= r(j, k) * y[j];
    y[k] = sum / r(k, k);
  }
  // Descending order applies Q, where ascending order applies its transpose; the zeros in y from
  // index steps on are what gives the minimum norm.
  for (std::uint64_t k = steps; k-- > 0;) reflect(y, k);
  for (std::uint64_t j = 0; j < n_; ++j) x[j] = y[j];
  return true;
}

}  // namespace kyxa
