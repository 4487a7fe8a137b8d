#pragma once

#include <cstdint>
#include <vector>

namespace kyxa {

// Least-squares solutions of A x = b for one matrix A (m x n, row-major) and
// many right-hand sides: Householder QR with column pivoting when m >= n, the
// minimum-norm solution through the QR factorisation of A's transpose otherwise.
// Unknowns whose pivot is at most 2^-23 are left at 0.
class LeastSquaresSolver {
 public:
  bool factorize(const std::vector<double>& a, std::uint64_t m, std::uint64_t n);
  // b has m values, x receives n.
  bool solve(const double* b, double* x) const;
  std::uint64_t rank() const { return rank_; }

 private:
  std::uint64_t m_ = 0, n_ = 0, rows_ = 0, columns_ = 0, rank_ = 0;
  bool transposed_ = false;
  std::vector<double> qr_;     // rows_ x columns_, column-major, reflectors below R
  std::vector<double> beta_;   // Householder scalars
  std::vector<double> heads_;  // first element of each reflector
  std::vector<std::uint64_t> pivot_;
};

}  // namespace kyxa
