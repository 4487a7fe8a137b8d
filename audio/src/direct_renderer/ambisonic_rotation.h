#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace xr::audio {

// A spherical-harmonic operator of orders 0..N, block-diagonal by degree: degrees
// 0 and 1 as one dense 4 x 4 block, then one (2l + 1)² block per degree l >= 2.
template <class T>
class BlockDiagonalSparseMatrix {
 public:
  virtual ~BlockDiagonalSparseMatrix() = default;

  // Zeroed storage for degrees 0..order: false when memory is short.
  bool initialize(std::int32_t order);
  // result = this · b, block by block (all three of one order; result may not alias).
  void multiply(const BlockDiagonalSparseMatrix& b, BlockDiagonalSparseMatrix& result) const;
  // The rotation by angle a about the Z axis of the evaluator's frame.
  void setZRotation(T angle, std::int32_t order);
  void setIdentity();

  std::int32_t order() const { return order_; }
  // Row-major block of degree l >= 2 (size 2l + 1).
  T* block(std::int32_t l) { return blocks_.data() + blockOffset(l); }
  const T* block(std::int32_t l) const { return blocks_.data() + blockOffset(l); }
  static std::size_t blockOffset(std::int32_t l);  // Σ_{k=2}^{l-1} (2k + 1)²

  T lowBlock[16] = {};

 protected:
  kyxa::AlignedArray<T> blocks_;
  std::int32_t order_ = 0;
};

// The spherical-harmonic rotation of a 3 x 3 rotation, composed as
// Z(α) · X(+90°) · Z(β) · X(−90°) · Z(γ).
class AmbisonicRotationMatrix : public BlockDiagonalSparseMatrix<float> {
 public:
  bool construct(std::int32_t order);
  // m is row-major in the evaluator's frame.
  void setFromRotation(const float m[9], std::int32_t order);

  BlockDiagonalSparseMatrix<float> zAlpha, xPlus90, zBeta, xMinus90, zGamma, product1, product2;
};

// The degree-2..8 blocks of the rotations by +90 and −90 degrees about the X axis
// (959 values each, blocks row-major one after the other).
const float* xRotationTable(bool plus90);

}  // namespace xr::audio
