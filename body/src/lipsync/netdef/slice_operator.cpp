/*
 * Resolves a Slice's start and end arguments into a box for the input's shape and copies that box
 * to the output. run() gets the ranges from box(), shapes the output by them and leaves the
 * copying to copyBox(). The resolved box is cached by input shape, so repeated runs on a steady
 * shape skip the checks, and other operators can call box() to learn the ranges without a copy.
 */
#include "lipsync/netdef/slice_operator.h"

#include "lipsync/netdef/arguments.h"

namespace LipSync::netdef {

namespace {

void copyBox(const Tensor& x, const SliceBox& b, float* dst) {
  const int rank = static_cast<int>(b.rank);
  // Axes after the innermost sliced one are copied whole: one contiguous run per
  // index of the axes before it.
  int axis = rank - 1;
  std::int64_t inner = 1;
  while (axis >= 0 && b.starts[axis] == 0 && b.shape[axis] == x.dims[axis]) inner *= x.dims[axis--];
  const float* src = x.data();
  // No axis is cut, so the whole input is one run.
  if (axis < 0) {
    copyRows(src, 0, x.size(), 1, dst);
    return;
  }
  std::int64_t stride[kMaxSliceRank];
  stride[rank - 1] = 1;
  for (int a = rank - 1; a-- > 0;) stride[a] = stride[a + 1] * x.dims[a + 1];
  // For an input of 1 x 2 x 4 x 1 cut to steps 1 to 3 of axis 2, inner is 1 and run is 3: two rows
  // are read from offset 1 at a stride of 4.
  const std::int64_t run = b.shape[axis] * inner;
  bool outerWhole = true;
  for (int a = 0; a < axis; ++a) outerWhole = outerWhole && b.starts[a] == 0 && b.shape[a] == x.dims[a];
  if (outerWhole) {  // one run per index of the outer axes, at a fixed stride
    std::int64_t rows = 1;
    for (int a = 0; a < axis; ++a) rows *= x.dims[a];
    copyRows(src + b.starts[axis] * stride[axis], stride[axis] * x.dims[axis], run, rows, dst);
    return;
  }
  std::int64_t index[kMaxSliceRank] = {};
  std::int64_t count = 1;
  for (std::size_t a = 0; a < b.rank; ++a) count *= b.shape[a];
  // An empty box has a count of 0, so a run of 0 cannot loop here forever.
  for (std::int64_t written = 0; written < count; written += run) {
    std::int64_t offset = b.starts[axis] * stride[axis];
    for (int a = 0; a < axis; ++a) offset += (index[a] + b.starts[a]) * stride[a];
    copyRows(src + offset, run, run, 1, dst + written);
    for (int a = axis - 1; a >= 0; --a) {  // next index of the outer axes
      if (++index[a] < b.shape[a]) break;
      index[a] = 0;
    }
  }
}

}  // namespace

SliceOperator::SliceOperator(const kyx::netdef::OperatorDef& def, Blobs blobs) : BlobOperator(std::move(blobs)) {
  const Arguments args(def);
  const auto starts = args.getInts("starts");
  const auto ends = args.getInts("ends");
  starts_.assign(starts.begin(), starts.end());
  ends_.assign(ends.begin(), ends.end());
}

const SliceBox& SliceOperator::box(const Tensor& x) const {
  if (!boxShape_.empty() && sameSizes(boxShape_, x.dims)) return box_;
  SliceBox b;
  b.rank = x.dims.size();
  if (starts_.size() != b.rank || ends_.size() != b.rank || b.rank > kMaxSliceRank) {
    fail("Slice: starts and ends must give every axis");
  }
  for (std::size_t a = 0; a < b.rank; ++a) {
    // Negative values have the size plus one added: on an axis of 10, a start of -5 becomes 6 and
    // an end of -1 becomes 10, which keeps 4 steps. Equal start and end give an empty axis.
    std::int64_t start = starts_[a], end = ends_[a];
    if (start < 0) start += x.dims[a] + 1;
    if (end < 0) end += x.dims[a] + 1;
    if (start < 0 || end > x.dims[a] || start > end) fail("Slice: range outside the input");
    b.starts[a] = start;
    b.shape[a] = end - start;
  }
  // Stored only once the checks have passed, so a shape that failed is not served from the cache.
  boxShape_ = x.dims;
  box_ = b;
  return box_;
}

void SliceOperator::run() {
  const Tensor& x = in(0);
  const SliceBox& b = box(x);
  Tensor& out = target();
  out.reshape(std::span<const std::int64_t>(b.shape, b.rank));
  copyBox(x, b, out.mutableData());
  commit();
}

}  // namespace LipSync::netdef
