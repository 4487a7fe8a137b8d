#pragma once

#include <cstdint>

#include "platform/float_matrix.h"

// Dense float routines for set-up work (decoder design): products, Householder QR
// with optional column pivoting, and inverses and pseudo-inverses through QR.
namespace kyxa {

// result = a · b; the empty matrix when the inner dimensions differ. False only
// when memory is short.
bool multiplyMatrices(const FloatMatrix& a, const FloatMatrix& b, FloatMatrix& result);
void transposeMatrix(const FloatMatrix& a, FloatMatrix& result);

// Factorises the m x n matrix a in place: R on and above the diagonal, the
// reflectors below it (their first elements in tau). With a permutation (n
// entries) the columns are pivoted by their running norms (norms1, norms2: n each).
void householderQR(std::uint64_t m, std::uint64_t n, FloatMatrix& a, float* tau, float* norms1, float* norms2,
                   std::int32_t* permutation);
// The m x m orthogonal factor of a factorisation.
void formQ(std::uint64_t m, std::uint64_t n, const FloatMatrix& a, const float* tau, const std::int32_t* permutation,
           FloatMatrix& q);

class QRDecomposition {
 public:
  // a = q · r without pivoting; false when a is empty or memory is short.
  bool factor(const FloatMatrix& a, FloatMatrix& q, FloatMatrix& r);

 private:
  FloatMatrix tau_;
  FloatMatrix norms_;
};

// x = a⁻¹ through QR; false when a is not square or not invertible.
bool invertMatrix(const FloatMatrix& a, FloatMatrix& x);
// p = aᵀ · (a · aᵀ)⁻¹.
bool pseudoInverse(const FloatMatrix& a, FloatMatrix& p);

}  // namespace kyxa
