#pragma once

#include <cstdint>

namespace kyxa {

// Rotations of real spherical-harmonic data, orders 0 to 19: one square block per
// order l (size 2l + 1) built from a 3 x 3 rotation (row-major, nine floats) by the
// Ivanic-Ruedenberg recurrence. Element (m, n) of block l lies at
// (m + l) + (n + l)(2l + 1) within the block; block l starts at
// sum over k < l of (2k + 1)^2 - 1 floats.
constexpr int kMaxSHRotationOrder = 19;

std::uint64_t shRotationBlockOffset(int order);
// The block array of the order (fills blocks 1 to order), or null when memory is
// short or the order is above 19. Release it with releaseSHRotation.
float* createSHRotation(int order, const float matrix[9]);
// Fills blocks 1 to order of an existing array.
void computeSHRotation(int order, const float matrix[9], float* blocks);
// Writes destination channels 0 .. (order + 1)^2 - 1; channel c lies c * stride
// floats into its buffer and holds `count` values. Source and destination differ.
void applySHRotation(int order, const float* blocks, const float* source, float* destination, std::uint64_t count,
                     std::uint64_t stride);
void releaseSHRotation(float* blocks);

// Releases its array on every exit path.
class SHRotationHolder {
 public:
  SHRotationHolder(int order, const float matrix[9]) : order_(order), blocks_(createSHRotation(order, matrix)) {}
  ~SHRotationHolder() { releaseSHRotation(blocks_); }
  SHRotationHolder(const SHRotationHolder&) = delete;
  SHRotationHolder& operator=(const SHRotationHolder&) = delete;
  const float* blocks() const { return blocks_; }
  int order() const { return order_; }

 private:
  int order_;
  float* blocks_;
};

}  // namespace kyxa
