#pragma once
// Slice: a box of its input, the same number of axes, each from a start to an end
// (negative values count from past the end, -1 being the end).

#include <cstdint>
#include <vector>

#include "lipsync/netdef/blob_operator.h"

namespace LipSync::netdef {

inline constexpr std::size_t kMaxSliceRank = 8;

// A slice resolved against an input's shape: where each axis starts and how many
// steps it keeps.
struct SliceBox {
  std::size_t rank = 0;
  std::int64_t starts[kMaxSliceRank] = {};
  std::int64_t shape[kMaxSliceRank] = {};
};

class SliceOperator final : public BlobOperator {
 public:
  SliceOperator(const kyx::netdef::OperatorDef& def, Blobs blobs);

  // The box this slice keeps of an input of x's shape, held until the next call;
  // throws when it does not fit.
  const SliceBox& box(const Tensor& x) const;
  const Tensor& source() const { return in(0); }
  void run() override;

 private:
  std::vector<std::int64_t> starts_;
  std::vector<std::int64_t> ends_;
  // The box of the last input shape, kept while the shape stays.
  mutable std::vector<std::int64_t> boxShape_;
  mutable SliceBox box_;
};

}  // namespace LipSync::netdef
