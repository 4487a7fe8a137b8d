#pragma once

#include <cstdint>

namespace kyxa {

// The rotation blocks of real spherical harmonics of orders 1 to 5 for one 3 x 3
// rotation (nine floats, rows x, y, z). Block l has (2l + 1)^2 floats, element
// (m, n) at (n + l)(2l + 1) + (m + l); blocks start at floats 0, 9, 34, 83, 164.
struct SHRotation {
  static constexpr std::uint64_t kFloats = 285;
  float blocks[kFloats];

  void computeOrder2(const float rotation[9]) { compute(2, rotation); }
  void computeOrder3(const float rotation[9]) { compute(3, rotation); }
  void computeOrder4(const float rotation[9]) { compute(4, rotation); }
  void computeOrder5(const float rotation[9]) { compute(5, rotation); }
  // Rotate 9, 16 or 25 coefficients (orders 0 to 2, 3 or 4); in and out differ.
  void applyOrder2(const float* in, float* out) const { apply(2, in, out); }
  void applyOrder3(const float* in, float* out) const { apply(3, in, out); }
  void applyOrder4(const float* in, float* out) const { apply(4, in, out); }

  void compute(int order, const float rotation[9]);
  void apply(int order, const float* in, float* out) const;
};

// An array of coefficient records: record r starts at data + r * stride.
struct CoefficientRecords {
  float* data = nullptr;
  std::uint64_t count = 0;
  std::uint64_t stride = 0;
  std::uint64_t order = 0;  // output arrays only
};

// Stride of an output record of the order: (order + 1)^2 raised to a multiple of 4.
std::uint64_t coefficientRecordStride(std::uint64_t order);

// Rotates every input record into the same-numbered output record, whose data the
// caller provides (count records of the output stride); sets the output's count,
// stride and order. One routine per order 0 to 5.
using RotateCoefficientRecords = void (*)(const float rotation[9], const CoefficientRecords& in,
                                          CoefficientRecords& out);
extern const RotateCoefficientRecords rotateCoefficientRecords[6];

}  // namespace kyxa
