#pragma once
// What the prepared operators share: their blobs, a scratch tensor for an output
// that is also an input, and the copy, activation and projection loops.

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "lipsync/netdef/operators.h"

namespace LipSync::netdef {

[[noreturn]] void fail(const std::string& text);

// Copies rows runs of run floats; a stride of 0 is the run itself.
void copyRows(const float* src, std::int64_t srcStride, std::int64_t run, std::int64_t rows, float* dst,
              std::int64_t dstStride = 0);

// Whether two short lists of sizes hold the same values: a loop the compiler
// inlines rather than a library compare.
inline bool sameSizes(std::span<const std::int64_t> a, std::span<const std::int64_t> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// dst[i] = x >= 0 ? x : alpha * x for x = src[i] (+ addend[i] when given), without
// a branch per value; dst may be src.
void applyLeakyRelu(const float* src, std::int64_t count, float alpha, float* dst, const float* addend = nullptr);

// One output frame of a convolution whose kernel covers the whole patch: y (m
// values) = weights (m x patchSize, by rows) times the patch, plus the bias when
// given, through a LeakyRelu of *alpha when given.
void projectPatch(const float* weights, const float* patch, std::int64_t patchSize, const float* bias, std::int64_t m,
                  const float* alpha, float* y);

class BlobOperator : public Operator {
 protected:
  explicit BlobOperator(Blobs blobs) : blobs_(std::move(blobs)) {
    for (const Tensor* in : blobs_.inputs) aliased_ = aliased_ || (!blobs_.outputs.empty() && in == blobs_.outputs[0]);
    if (!blobs_.outputs.empty()) scratch_.budget = blobs_.outputs[0]->budget;
  }

  std::size_t inputCount() const { return blobs_.inputs.size(); }
  std::size_t outputCount() const { return blobs_.outputs.size(); }
  const Tensor& in(std::size_t k) const { return *blobs_.inputs[k]; }
  Tensor& output(std::size_t k = 0) { return *blobs_.outputs[k]; }

  // The tensor to write: the output itself, or the scratch when it is also an input.
  Tensor& target() { return aliased_ ? scratch_ : output(); }
  // Hands what target() holds to the output.
  void commit() {
    if (!aliased_) return;
    Tensor& out = output();
    out.dims = scratch_.dims;
    out.values.swap(scratch_.values);
    std::swap(out.start, scratch_.start);
    out.borrowed = nullptr;
  }

 private:
  Blobs blobs_;
  bool aliased_ = false;
  Tensor scratch_;
};

}  // namespace LipSync::netdef
