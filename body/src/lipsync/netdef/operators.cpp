/*
 * Implements the fill, Concat, LeakyRelu and Sum operators, the joined forms that put several
 * operators into one, and the lookup from a type name to its maker. A maker reads the arguments
 * once and returns an operator bound to its blobs; run() then checks shapes and computes. The
 * joined forms keep the plain operators inside and fall back to them when the shapes rule out work
 * in place, so both paths must leave the same result. Errors are thrown through fail(), and a
 * definition short of blobs still yields an operator, which throws when it is run.
 */
#include "lipsync/netdef/operators.h"

#include "platform/no_destructor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "lipsync/netdef/arguments.h"
#include "lipsync/netdef/blob_operator.h"
#include "lipsync/netdef/slice_operator.h"

namespace LipSync::netdef {

void fail(const std::string& text) { throw std::runtime_error(text); }

namespace {

// Strides count floats, not bytes, and are taken as given: copyRows has already replaced a stride
// of 0.
template <std::int64_t kRun>
void copyFixedRows(const float* src, std::int64_t srcStride, std::int64_t rows, float* dst, std::int64_t dstStride) {
  for (std::int64_t r = 0; r < rows; ++r, src += srcStride, dst += dstStride) std::memcpy(dst, src, kRun * sizeof(float));
}

// The sequence 0 to 15 stands for runs of 1 to 16. The fold over || stops at the match, whose
// comma expression copies the rows and yields true: a run of 6 goes to copyFixedRows<6>. A run of
// 0 or above 16 matches none, so nothing is copied and the result is false.
template <std::int64_t... kRuns>
bool copyShortRows(std::integer_sequence<std::int64_t, kRuns...>, const float* src, std::int64_t srcStride,
                   std::int64_t run, std::int64_t rows, float* dst, std::int64_t dstStride) {
  return ((run == kRuns + 1 && (copyFixedRows<kRuns + 1>(src, srcStride, rows, dst, dstStride), true)) || ...);
}

}  // namespace

// Source and destination must not overlap, since short runs go through memcpy. A stride of 0
// stands for rows that lie end to end: a run of 3 with strides 0 and 8 reads at 0, 3, 6 and writes
// at 0, 8, 16.
void copyRows(const float* src, std::int64_t srcStride, std::int64_t run, std::int64_t rows, float* dst,
              std::int64_t dstStride) {
  if (srcStride == 0) srcStride = run;
  if (dstStride == 0) dstStride = run;
  // Runs are mostly short (a few steps of a channel): copies of a fixed size,
  // which the compiler inlines, instead of a library call per run.
  if (copyShortRows(std::make_integer_sequence<std::int64_t, 16>(), src, srcStride, run, rows, dst, dstStride)) return;
  // Left for runs above 16 and for the empty run, where copy_n copies nothing.
  for (std::int64_t r = 0; r < rows; ++r, src += srcStride, dst += dstStride) std::copy_n(src, run, dst);
}

// Writes x or alpha * x, where x is the source value plus the addend when one is given. dst may be
// src itself, as values are loaded before their own places are written. With alpha 0.1, 2 stays 2
// and -3 becomes -0.3.
void applyLeakyRelu(const float* src, std::int64_t count, float alpha, float* dst, const float* addend) {
  std::int64_t i = 0;
#ifdef __SSE2__
  // Four values at a time, each the value or its product as a mask picks.
  const __m128 a = _mm_set1_ps(alpha);
  const __m128 zero = _mm_setzero_ps();
  // Goes on only while four whole values remain, so no load or store passes count: of 10 values it
  // takes 0 to 7 and leaves two to the scalar loop.
  for (; i + 4 <= count; i += 4) {
    __m128 x = _mm_loadu_ps(src + i);
    if (addend != nullptr) x = _mm_add_ps(x, _mm_loadu_ps(addend + i));
    // A NaN compares false, so it takes the product and stays NaN, as in the scalar loop.
    const __m128 keep = _mm_cmpge_ps(x, zero);
    _mm_storeu_ps(dst + i, _mm_or_ps(_mm_and_ps(keep, x), _mm_andnot_ps(keep, _mm_mul_ps(a, x))));
  }
#endif
  for (; i < count; ++i) {
    const float x = addend != nullptr ? src[i] + addend[i] : src[i];
    dst[i] = x >= 0.0f ? x : alpha * x;
  }
}

namespace {

// Carries an error found while an operator is made over to its run, so that making it does not
// throw.
class Failing final : public Operator {
 public:
  explicit Failing(std::string text) : text_(std::move(text)) {}
  void run() override { fail(text_); }

 private:
  std::string text_;
};

class ConstantFill final : public BlobOperator {
 public:
  ConstantFill(const kyx::netdef::OperatorDef& def, Blobs blobs) : BlobOperator(std::move(blobs)) {
    const Arguments args(def);
    const auto shape = args.getInts("shape");
    shape_.assign(shape.begin(), shape.end());
    value_ = args.getFloat("value", 0.0f);
  }
  void run() override {
    std::span<const std::int64_t> shape = shape_;
    // A shape argument wins; without one the output takes the dims of the first input, if there is
    // one. The input's values are not read.
    if (shape.empty() && inputCount() > 0) shape = in(0).dims;
    Tensor& out = target();
    out.reshape(shape);
    std::fill_n(out.mutableData(), out.size(), value_);
    commit();
  }

 private:
  std::vector<std::int64_t> shape_;
  float value_;
};

// Keeps its own copy of the values and shape, so a run does not go back to the definition, and
// writes them afresh on each run.
class GivenTensorFill final : public BlobOperator {
 public:
  GivenTensorFill(const kyx::netdef::OperatorDef& def, Blobs blobs) : BlobOperator(std::move(blobs)) {
    const Arguments args(def);
    const auto values = args.getFloats("values");
    const auto shape = args.getInts("shape");
    values_.assign(values.begin(), values.end());
    shape_.assign(shape.begin(), shape.end());
  }
  void run() override {
    Tensor& out = output();
    out.reshape(shape_);
    // Must come before the copy, which is as long as the values, not the output: a shape of 2 x 3
    // needs exactly 6 values.
    if (out.size() != static_cast<std::int64_t>(values_.size())) fail("GivenTensorFill: values do not fill the shape");
    std::copy(values_.begin(), values_.end(), out.mutableData());
  }

 private:
  std::vector<float> values_;
  std::vector<std::int64_t> shape_;
};

class Concat final : public BlobOperator {
 public:
  Concat(const kyx::netdef::OperatorDef& def, Blobs blobs) : BlobOperator(std::move(blobs)) {
    // A negative axis becomes a huge unsigned number, so the rank check in run() refuses it; it
    // does not count from the last axis.
    axis_ = static_cast<std::size_t>(Arguments(def).getInt("axis", 1));
  }

  std::size_t axis() const { return axis_; }

  void run() override {
    const auto& first = in(0).dims;
    if (axis_ >= first.size()) fail("Concat: axis outside the inputs");
    shape_.assign(first.begin(), first.end());
    // Starts at 0 and gathers the inputs' sizes in the loop below, while the other axes keep the
    // first input's sizes.
    shape_[axis_] = 0;
    for (std::size_t k = 0; k < inputCount(); ++k) {
      const Tensor& x = in(k);
      if (x.dims.size() != first.size()) fail("Concat: inputs of different rank");
      for (std::size_t a = 0; a < first.size(); ++a) {
        if (a != axis_ && x.dims[a] != first[a]) fail("Concat: input shapes do not fit");
      }
      shape_[axis_] += x.dims[axis_];
    }
    Tensor& out = target();
    out.reshape(shape_);
    // outer counts the rows and inner the values per step of the axis. Inputs of 1 x 2 x 3 x 1 and
    // 1 x 4 x 3 x 1 on axis 1 give outer 1, inner 3 and outRun 18, with runs of 6 and 12.
    std::int64_t outer = 1;
    for (std::size_t a = 0; a < axis_; ++a) outer *= shape_[a];
    std::int64_t inner = 1;
    for (std::size_t a = axis_ + 1; a < shape_.size(); ++a) inner *= shape_[a];
    const std::int64_t outRun = shape_[axis_] * inner;
    float* dst = out.mutableData();
    for (std::size_t k = 0; k < inputCount(); ++k) {  // each input's runs, one per outer index
      const std::int64_t run = in(k).dims[axis_] * inner;
      copyRows(in(k).data(), run, run, outer, dst, outRun);
      // Within an output row the next input begins where this one's run ends; in the example
      // above, 6 floats in.
      dst += run;
    }
    commit();
    writeSplitInfo([this](std::size_t k) { return in(k).dims[axis_]; });
  }

  // The inputs' sizes along the axis (sizeOf(k) for input k), when the operator
  // names a second output.
  template <typename SizeOf>
  void writeSplitInfo(const SizeOf& sizeOf) {
    // The sizes come through a callable because the joined operators skip the plain run, and then
    // the dims of the Concat's own inputs may not be current.
    if (outputCount() < 2) return;
    Tensor& info = output(1);
    info.reshape({static_cast<std::int64_t>(inputCount())});
    for (std::size_t k = 0; k < inputCount(); ++k) info.mutableData()[k] = static_cast<float>(sizeOf(k));
  }

 private:
  std::size_t axis_;
  std::vector<std::int64_t> shape_;
};

class LeakyRelu final : public BlobOperator {
 public:
  LeakyRelu(const kyx::netdef::OperatorDef& def, Blobs blobs)
      : BlobOperator(std::move(blobs)), alpha_(Arguments(def).getFloat("alpha", 0.01f)) {}
  void run() override {
    const Tensor& x = in(0);
    // Taken before the reshape, which acts on the same blob when the operator works in place on a
    // borrowed input.
    const float* src = x.data();
    Tensor& out = output();
    if (&out != &x || x.borrowed != nullptr) out.reshape(x.dims);  // a borrowed input is not written
    applyLeakyRelu(src, x.size(), alpha_, out.mutableData());
  }

 private:
  float alpha_;
};

// Adds inputs of equal shape value by value, without broadcasting; a single input is just copied.
class Sum final : public BlobOperator {
 public:
  Sum(const kyx::netdef::OperatorDef&, Blobs blobs) : BlobOperator(std::move(blobs)) {}
  void run() override {
    for (std::size_t k = 1; k < inputCount(); ++k) {
      if (!sameSizes(in(k).dims, in(0).dims)) fail("Sum: input shapes do not fit");
    }
    Tensor& out = target();
    out.reshape(in(0).dims);
    float* dst = out.mutableData();
    const std::int64_t count = out.size();
    // Each value the inputs' in their order, added up in a register.
    std::int64_t i = 0;
#ifdef __SSE2__
    // Both loops take the inputs in the same order, because float addition can round differently
    // in another order.
    for (; i + 4 <= count; i += 4) {
      __m128 v = _mm_loadu_ps(in(0).data() + i);
      for (std::size_t k = 1; k < inputCount(); ++k) v = _mm_add_ps(v, _mm_loadu_ps(in(k).data() + i));
      _mm_storeu_ps(dst + i, v);
    }
#endif
    for (; i < count; ++i) {
      float v = in(0).data()[i];
      for (std::size_t k = 1; k < inputCount(); ++k) v += in(k).data()[i];
      dst[i] = v;
    }
    commit();
  }
};

// The state update of a streaming network: state = Concat(Slice(state), newest).
class ShiftAppend final : public Operator {
 public:
  // The state is both the Slice's input and the Concat's output. It and the newest steps are held
  // by reference, so the blobs must outlive this operator.
  ShiftAppend(std::unique_ptr<SliceOperator> slice, std::unique_ptr<Concat> concat, Tensor& state, const Tensor& newest)
      : slice_(std::move(slice)), concat_(std::move(concat)), state_(state), newest_(newest) {}

  void run() override {
    // shiftInPlace checks the shapes before it moves anything, so after a false the two operators
    // start from an untouched state.
    if (!shiftInPlace()) {
      slice_->run();
      concat_->run();
    }
  }

 private:
  // Moves the state back along the concatenation axis by the newest steps and
  // writes them at its end; false when the shapes ask for the general path.
  bool shiftInPlace() {
    // A borrowed state is not written here, and newest values that lie in the state itself would
    // be moved before they are read.
    if (state_.borrowed != nullptr || &newest_ == &state_) return false;
    const std::size_t axis = concat_->axis();
    const std::size_t rank = state_.dims.size();
    if (axis >= rank || newest_.dims.size() != rank) return false;
    // Throws, as the Slice's own run would, when the ranges do not fit the state.
    const SliceBox& b = slice_->box(state_);
    const std::int64_t steps = b.starts[axis];
    // The Slice must keep the tail of the concatenation axis and the whole of the others. box()
    // holds ranges inside the input, so a kept size equal to the full size also means a start of
    // 0.
    for (std::size_t a = 0; a < rank; ++a) {
      const bool kept = a == axis ? b.starts[a] + b.shape[a] == state_.dims[a] : b.shape[a] == state_.dims[a];
      if (!kept || (a != axis && newest_.dims[a] != state_.dims[a])) return false;
    }
    // As many steps must come in as drop out, or the state's shape would change.
    if (steps == 0 || newest_.dims[axis] != steps) return false;
    std::int64_t outer = 1;
    for (std::size_t a = 0; a < axis; ++a) outer *= state_.dims[a];
    std::int64_t inner = 1;
    for (std::size_t a = axis + 1; a < rank; ++a) inner *= state_.dims[a];
    const std::int64_t row = state_.dims[axis] * inner;
    const std::int64_t shift = steps * inner;
    // Moving the blob's start forward by the newest steps shifts every row; the
    // tail of each row, which took the head of the next, then takes the newest.
    float* state = state_.advance(shift);
    // For a state of 1 x 2 x 4 x 1 and one new step on axis 2, row is 4 and shift is 1: the values
    // a b c d, e f g h now read b c d e, f g h and one stale place, and the newest go to positions
    // 3 and 7.
    copyRows(newest_.data(), shift, shift, outer, state + row - shift, row);
    // The Slice's output was not written on this path, so the sizes come from the state: first
    // what was kept, then what was added.
    concat_->writeSplitInfo([&](std::size_t k) { return k == 0 ? state_.dims[axis] - steps : steps; });
    return true;
  }

  std::unique_ptr<SliceOperator> slice_;
  std::unique_ptr<Concat> concat_;
  Tensor& state_;
  const Tensor& newest_;
};

// The first run goes the plain way and records where each part lies in the joined blob; later runs
// let the convolutions write there directly. Index k means the same part in convs_, parts_,
// partDims_ and offsets_.
class ConvsIntoConcat final : public Operator {
 public:
  ConvsIntoConcat(std::vector<std::unique_ptr<Operator>> convs, std::unique_ptr<Concat> concat, Tensor& out,
                  std::vector<const Tensor*> parts)
      : convs_(std::move(convs)), concat_(std::move(concat)), out_(out), parts_(std::move(parts)),
        partDims_(parts_.size()), offsets_(parts_.size()) {}

  void run() override {
    if (runInPlace()) return;
    for (const auto& conv : convs_) conv->run();
    concat_->run();
    remember();
  }

 private:
  bool runInPlace() {
    if (!known_) return false;
    // The Concat that would shape the output is skipped, so it is shaped here, before a pointer
    // into it is taken.
    out_.reshape(dims_);
    float* dst = out_.mutableData();
    for (std::size_t k = 0; k < convs_.size(); ++k) {
      // One refusal ends the attempt. run() then repeats the convolutions and the Concat, which
      // rewrites the whole joined blob, so what earlier parts wrote there does not matter.
      if (!convs_[k]->runInto(dst + offsets_[k], partDims_[k])) return false;
    }
    concat_->writeSplitInfo([this](std::size_t k) { return partDims_[k][1]; });
    return true;
  }

  // After a run apart, the shapes the next runs may write in place: one sample
  // (the parts follow each other), 4-D parts.
  void remember() {
    // Cleared first, so that an early return below leaves the plain way in force for the next run.
    known_ = false;
    if (out_.dims.size() != 4 || out_.dims[0] != 1) return;
    std::int64_t offset = 0;
    for (std::size_t k = 0; k < parts_.size(); ++k) {
      const Tensor& part = *parts_[k];
      if (part.dims.size() != 4) return;
      std::copy(part.dims.begin(), part.dims.end(), partDims_[k].begin());
      // Offsets count floats: parts of 1 x 8 x 5 x 1 and 1 x 4 x 5 x 1 lie at 0 and 40.
      offsets_[k] = offset;
      offset += part.size();
    }
    std::copy(out_.dims.begin(), out_.dims.end(), dims_.begin());
    known_ = true;
  }

  std::vector<std::unique_ptr<Operator>> convs_;
  std::unique_ptr<Concat> concat_;
  Tensor& out_;
  std::vector<const Tensor*> parts_;
  bool known_ = false;
  std::array<std::int64_t, 4> dims_ = {};
  std::vector<std::array<std::int64_t, 4>> partDims_;
  std::vector<std::int64_t> offsets_;
};

template <typename Op>
std::unique_ptr<Operator> make(const kyx::netdef::OperatorDef& def, Blobs blobs) {
  return std::make_unique<Op>(def, std::move(blobs));
}

// Operators that read inputs: the count they need, checked once.
template <typename Op, std::size_t kInputs>
std::unique_ptr<Operator> makeReading(const kyx::netdef::OperatorDef& def, Blobs blobs) {
  // Only the least count is tested; further inputs are let through, as Concat and Sum take a
  // varying number.
  if (blobs.inputs.size() < kInputs || blobs.outputs.empty()) {
    return failingOperator(def.type() + ": missing inputs or outputs");
  }
  return make<Op>(def, std::move(blobs));
}

template <typename Op>
std::unique_ptr<Operator> makeFill(const kyx::netdef::OperatorDef& def, Blobs blobs) {
  if (blobs.outputs.empty()) return failingOperator(def.type() + ": no output");
  return make<Op>(def, std::move(blobs));
}

}  // namespace

bool isInPlaceLeakyRelu(const kyx::netdef::OperatorDef& op) {
  return op.type() == "LeakyRelu" && op.input_size() == 1 && op.output_size() == 1 && op.input(0) == op.output(0);
}

std::unique_ptr<Operator> failingOperator(std::string text) { return std::make_unique<Failing>(std::move(text)); }

std::unique_ptr<Operator> shiftAppend(const kyx::netdef::OperatorDef& slice, Blobs sliceBlobs,
                                      const kyx::netdef::OperatorDef& concat, Blobs concatBlobs) {
  // The Slice must read the blob that the Concat writes, and the Concat must take the Slice's
  // output first and the newest steps second. Addresses are compared, so both sets of blobs must
  // be resolved in the same workspace.
  if (sliceBlobs.inputs.size() != 1 || sliceBlobs.outputs.size() != 1 || concatBlobs.inputs.size() != 2 ||
      concatBlobs.outputs.empty() || concatBlobs.inputs[0] != sliceBlobs.outputs[0] ||
      concatBlobs.outputs[0] != sliceBlobs.inputs[0] || concatBlobs.inputs[1] == concatBlobs.outputs[0]) {
    return nullptr;
  }
  // Both references are taken before the blob lists are moved below; they point at the tensors,
  // not into the lists.
  Tensor& state = *concatBlobs.outputs[0];
  const Tensor& newest = *concatBlobs.inputs[1];
  return std::make_unique<ShiftAppend>(std::make_unique<SliceOperator>(slice, std::move(sliceBlobs)),
                                       std::make_unique<Concat>(concat, std::move(concatBlobs)), state, newest);
}

std::unique_ptr<Operator> convsIntoConcat(std::vector<std::unique_ptr<Operator>> convs,
                                          const kyx::netdef::OperatorDef& concat, Blobs concatBlobs) {
  // The caller must see to it that the Concat has an output and that convs[k] writes its input k;
  // neither is checked here.
  Tensor& out = *concatBlobs.outputs[0];
  std::vector<const Tensor*> parts = concatBlobs.inputs;
  return std::make_unique<ConvsIntoConcat>(std::move(convs), std::make_unique<Concat>(concat, std::move(concatBlobs)),
                                           out, std::move(parts));
}

OperatorMaker findOperator(const std::string& type) {
  using Registry = std::unordered_map<std::string, OperatorMaker>;
  // Built on the first call, and C++ makes concurrent first calls wait for it. Conv has its own
  // maker, while the other types go through a check of their blob counts.
  static const platform::NoDestructor<Registry> registry(Registry{
      {"ConstantFill", makeFill<ConstantFill>}, {"GivenTensorFill", makeFill<GivenTensorFill>},
      {"Slice", makeReading<SliceOperator, 1>}, {"Concat", makeReading<Concat, 1>},
      {"Conv", makeConv},                       {"LeakyRelu", makeReading<LeakyRelu, 1>},
      {"Sum", makeReading<Sum, 1>}});
  const auto it = registry->find(type);
  return it == registry->end() ? nullptr : it->second;
}

}  // namespace LipSync::netdef
