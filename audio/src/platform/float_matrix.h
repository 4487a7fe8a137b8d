#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {

// Rows x columns floats in one 16-byte-aligned block; element (r, c) at
// data()[r * columns() + c].
class FloatMatrix {
 public:
  // New shape; contents are not kept when the storage grows. False when memory is short.
  bool resize(std::uint64_t rows, std::uint64_t columns) {
    if (columns && rows > UINT64_MAX / columns) return false;
    if (!storage_.resize(rows * columns)) return false;
    rows_ = rows;
    columns_ = columns;
    return true;
  }
  bool assign(const FloatMatrix& other) {
    if (!storage_.assign(other.storage_)) return false;
    rows_ = other.rows_;
    columns_ = other.columns_;
    return true;
  }
  void release() {
    storage_.release();
    rows_ = columns_ = 0;
  }
  void zero() { storage_.zero(); }

  float* data() { return storage_.data(); }
  const float* data() const { return storage_.data(); }
  float* row(std::uint64_t r) { return storage_.data() + r * columns_; }
  const float* row(std::uint64_t r) const { return storage_.data() + r * columns_; }
  std::uint64_t rows() const { return rows_; }
  std::uint64_t columns() const { return columns_; }
  bool empty() const { return rows_ * columns_ == 0; }

 private:
  AlignedArray<float> storage_;
  std::uint64_t rows_ = 0;
  std::uint64_t columns_ = 0;
};

}  // namespace kyxa
