/*
 * Turns a 3 x 3 rotation into the block matrix that rotates spherical-harmonic coefficients degree
 * by degree. Only turns about Z are computed directly, so a tilt is expressed as a Z turn between
 * two fixed quarter turns about X. The X blocks are fitted numerically once, then copied in by
 * construct, which must succeed before setFromRotation is called. After that a new rotation costs
 * three Z matrices and four block products, with no allocation.
 */
#include "direct_renderer/ambisonic_rotation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "direct_renderer/spherical_harmonics.h"
#include "dsp/hrtf/least_squares.h"

namespace xr::audio {

namespace {

constexpr std::size_t kTableSize = 959;  // Σ_{l=2}^{8} (2l + 1)²

// Solves, degree by degree, Y_l(Q d) = M_l · Y_l(d) over a spread of directions d,
// with Q (x, y, z) -> (x, z, −y) for +90 degrees and its inverse for −90 degrees.
std::array<float, kTableSize> buildTable(bool plus90) {
  std::array<float, kTableSize> table{};
  constexpr int kSamples = 200;
  // Each direction has 81 = (8 + 1)² basis values, for degrees 0 to 8. Degree l starts at index
  // l², so degree 2 occupies 4 to 8.
  std::vector<double> basis(std::size_t(kSamples) * 81), rotated(std::size_t(kSamples) * 81);
  for (int k = 0; k < kSamples; ++k) {
    // A spiral over the sphere.
    const double z = 1 - (2.0 * k + 1) / kSamples, r = std::sqrt(1 - z * z), phi = 2.399963229728653 * k;
    const double x = r * std::cos(phi), y = r * std::sin(phi);
    kyxa::sh::evaluateDouble(8, x, y, z, &basis[std::size_t(k) * 81]);
    if (plus90) {
      kyxa::sh::evaluateDouble(8, x, z, -y, &rotated[std::size_t(k) * 81]);
    } else {
      kyxa::sh::evaluateDouble(8, x, -z, y, &rotated[std::size_t(k) * 81]);
    }
  }
  std::size_t offset = 0;
  for (int l = 2; l <= 8; ++l) {
    const int n = 2 * l + 1, first = l * l;
    std::vector<double> a(static_cast<std::size_t>(kSamples * n)), b(kSamples), row(static_cast<std::size_t>(n));
    for (int k = 0; k < kSamples; ++k)
      for (int j = 0; j < n; ++j) a[std::size_t(k * n + j)] = basis[std::size_t(k) * 81 + std::size_t(first + j)];
    // The 200 directions give far more equations than the at most 17 unknowns of a row. All rows
    // of a degree share the same left-hand side, so it is factorized once and solved for n
    // right-hand sides.
    kyxa::LeastSquaresSolver solver;
    solver.factorize(a, kSamples, std::uint64_t(n));
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < kSamples; ++k) b[std::size_t(k)] = rotated[std::size_t(k) * 81 + std::size_t(first + i)];
      solver.solve(b.data(), row.data());
      for (int j = 0; j < n; ++j) {
        const double v = row[std::size_t(j)];
        // Entries that differ from zero only by fitting noise become exact zeros.
        table[offset + std::size_t(i * n + j)] = float(std::fabs(v) < 1e-9 ? 0.0 : v);
      }
    }
    offset += std::size_t(n * n);
  }
  return table;
}

}  // namespace

const float* xRotationTable(bool plus90) {
  // The first call builds both tables, whichever sign it asks for, and concurrent first callers
  // wait for it. That call allocates and solves, so it belongs in setup rather than in rendering.
  static const std::array<float, kTableSize> plus = buildTable(true), minus = buildTable(false);
  return plus90 ? plus.data() : minus.data();
}

template <class T>
std::size_t BlockDiagonalSparseMatrix<T>::blockOffset(std::int32_t l) {
  // Offsets are 0, 25 and 74 for l = 2, 3 and 4, so blockOffset(order + 1) is the total size of
  // all blocks.
  std::size_t offset = 0;
  for (std::int32_t k = 2; k < l; ++k) offset += std::size_t((2 * k + 1) * (2 * k + 1));
  return offset;
}

template <class T>
bool BlockDiagonalSparseMatrix<T>::initialize(std::int32_t order) {
  order_ = std::max(order, 1);
  // Order 1 needs nothing beyond lowBlock; one element is still requested so that the allocation
  // is not empty.
  if (!blocks_.resize(std::max<std::size_t>(blockOffset(order_ + 1), 1))) return false;
  blocks_.zero();
  std::fill(lowBlock, lowBlock + 16, T(0));
  return true;
}

template <class T>
void BlockDiagonalSparseMatrix<T>::setIdentity() {
  std::fill(lowBlock, lowBlock + 16, T(0));
  for (int i = 0; i < 4; ++i) lowBlock[5 * i] = 1;
  blocks_.zero();
  for (std::int32_t l = 2; l <= order_; ++l)
    for (int i = 0; i < 2 * l + 1; ++i) block(l)[i * (2 * l + 1) + i] = 1;
}

template <class T>
void BlockDiagonalSparseMatrix<T>::multiply(const BlockDiagonalSparseMatrix& b, BlockDiagonalSparseMatrix& result) const {
  auto dense = [](const T* x, const T* y, T* out, int n) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        T sum = 0;
        for (int k = 0; k < n; ++k) sum += x[i * n + k] * y[k * n + j];
        out[i * n + j] = sum;
      }
  };
  dense(lowBlock, b.lowBlock, result.lowBlock, 4);
  // dense writes its output while it still reads both operands, hence the ban on aliasing. Degrees
  // above the smallest of the three orders keep their old content in result.
  for (std::int32_t l = 2; l <= std::min({order_, b.order_, result.order_}); ++l) dense(block(l), b.block(l), result.block(l), 2 * l + 1);
}

template <class T>
void BlockDiagonalSparseMatrix<T>::setZRotation(T angle, std::int32_t order) {
  std::fill(lowBlock, lowBlock + 16, T(0));
  const T c = std::cos(angle), s = std::sin(angle);
  lowBlock[0] = 1;
  lowBlock[5] = lowBlock[15] = c;
  lowBlock[7] = s;
  lowBlock[13] = -s;
  lowBlock[10] = 1;
  for (std::int32_t l = 2; l <= std::min(order, order_); ++l) {
    const int n = 2 * l + 1;
    T* m = block(l);
    std::fill(m, m + n * n, T(0));
    m[l * n + l] = 1;
    // The entries k places either side of the centre form a pair that turns by k times the angle.
    // At 90 degrees the k = 2 pair has cosine −1 and sine 0, so both components just change sign.
    for (int k = 1; k <= l; ++k) {
      const T ck = std::cos(T(k) * angle), sk = std::sin(T(k) * angle);
      m[(l - k) * n + (l - k)] = m[(l + k) * n + (l + k)] = ck;
      m[(l - k) * n + (l + k)] = sk;
      m[(l + k) * n + (l - k)] = -sk;
    }
  }
}

template class BlockDiagonalSparseMatrix<float>;

bool AmbisonicRotationMatrix::construct(std::int32_t order) {
  bool ok = initialize(order);
  for (auto* m : {&zAlpha, &xPlus90, &zBeta, &xMinus90, &zGamma, &product1, &product2}) ok = ok && m->initialize(order);
  if (!ok) return false;
  for (int pass = 0; pass < 2; ++pass) {
    auto& x = pass == 0 ? xPlus90 : xMinus90;
    const float sign = pass == 0 ? 1.0f : -1.0f;
    std::fill(x.lowBlock, x.lowBlock + 16, 0.0f);
    x.lowBlock[0] = x.lowBlock[15] = 1;
    x.lowBlock[6] = -sign;  // (1, 2)
    x.lowBlock[9] = sign;   // (2, 1)
    const float* table = xRotationTable(pass == 0);
    // The tables end at degree 8; any higher block stays zero from initialize.
    for (std::int32_t l = 2; l <= std::min(order_, 8); ++l) {
      const std::size_t n = std::size_t((2 * l + 1) * (2 * l + 1));
      std::copy(table + blockOffset(l), table + blockOffset(l) + n, x.block(l));
    }
  }
  return true;
}

void AmbisonicRotationMatrix::setFromRotation(const float m[9], std::int32_t order) {
  float alpha, beta, gamma;
  // m[8] is the cosine of the tilt. Near ±1 both Z turns act about the same axis and the terms
  // used by the general branch vanish, so alpha takes the whole turn and gamma is 0: m[3] = 1 with
  // m[4] = 0 gives π/2 here. The thresholds also keep a value such as 1.0000001 away from acos.
  if (m[8] >= 0.999999f) {
    beta = 0, alpha = std::atan2(m[3], m[4]), gamma = 0;
  } else if (m[8] > -0.999999f) {
    beta = -std::acos(m[8]), alpha = std::atan2(m[5], m[2]), gamma = std::atan2(m[7], -m[6]);
  } else {
    beta = float(M_PI), alpha = -std::atan2(m[3], m[4]), gamma = 0;
  }
  zAlpha.setZRotation(alpha, order);
  zBeta.setZRotation(beta, order);
  zGamma.setZRotation(gamma, order);
  // product1 and product2 alternate as destination so that no product overwrites its own operand;
  // the last one lands in this matrix.
  zAlpha.multiply(xPlus90, product1);
  product1.multiply(zBeta, product2);
  product2.multiply(xMinus90, product1);
  product1.multiply(zGamma, *this);
}

}  // namespace xr::audio
