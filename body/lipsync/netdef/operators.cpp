/*
 * Computes the network operators as plain functions that findKernel looks up by type name. A
 * kernel reads its arguments and input tensors from the context, checks the shapes, and throws
 * std::runtime_error when they do not fit. Kernels that cannot overwrite an input while reading it
 * write to the tensor chosen by target and finish with commit; the others write the output
 * directly. The thread_local buffers only save allocations and carry no results between calls.
 */
#include "lipsync/netdef/operators.h"

#include <Eigen/Core>
#include <algorithm>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace LipSync::netdef {

// The first argument with the name wins, unlike in readConvGeometry, where the last one does.
const kyx::netdef::Argument* Arguments::find(std::string_view name) const {
  for (const auto& arg : op_->arg()) {
    if (arg.name() == name) return &arg;
  }
  return nullptr;
}

// An argument without f set is read through its integer field, so i = 1 yields 1.0.
float Arguments::getFloat(std::string_view name, float fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : (a->has_f() ? a->f() : static_cast<float>(a->i()));
}

std::int64_t Arguments::getInt(std::string_view name, std::int64_t fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : a->i();
}

std::string_view Arguments::getString(std::string_view name, std::string_view fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : std::string_view(a->s());
}

// The span views the operator definition's own storage, so it is valid only while that definition
// stays unchanged. An absent argument and an empty list look the same.
std::span<const std::int64_t> Arguments::getInts(std::string_view name) const {
  const auto* a = find(name);
  if (a == nullptr) return {};
  return {a->ints().data(), static_cast<std::size_t>(a->ints_size())};
}

std::span<const float> Arguments::getFloats(std::string_view name) const {
  const auto* a = find(name);
  if (a == nullptr) return {};
  return {a->floats().data(), static_cast<std::size_t>(a->floats_size())};
}

namespace {

[[noreturn]] void fail(const std::string& text) { throw std::runtime_error(text); }

void requireInputs(const KernelContext& c, std::size_t count, const char* op) {
  if (c.inputs.size() < count || c.outputs.empty()) fail(std::string(op) + ": missing inputs or outputs");
}

// The tensor to write: the output itself, or the scratch when it aliases an input.
Tensor& target(const KernelContext& c) {
  for (const Tensor* in : c.inputs) {
    if (in == c.outputs[0]) return c.scratch;
  }
  return *c.outputs[0];
}

// Takes the tensor that target returned. Swapping hands the scratch's values over without copying
// them and leaves the output's old buffer there for reuse. It must follow the last read of input
// values, since the output may be an input.
void commit(const KernelContext& c, Tensor& written) {
  if (&written == c.outputs[0]) return;
  c.outputs[0]->dims = written.dims;
  c.outputs[0]->values.swap(written.values);
  c.outputs[0]->borrowed = nullptr;
}

void constantFill(const KernelContext& c) {
  if (c.outputs.empty()) fail("ConstantFill: no output");
  std::span<const std::int64_t> shape = c.args.getInts("shape");
  // With neither a shape nor an input, the empty shape makes one value. If the output is this
  // input, target returns the scratch, so reshape does not assign the dimensions from themselves.
  if (shape.empty() && !c.inputs.empty()) shape = c.inputs[0]->dims;
  Tensor& out = target(c);
  out.reshape(shape);
  std::fill_n(out.mutableData(), out.size(), c.args.getFloat("value", 0.0f));
  commit(c, out);
}

void givenTensorFill(const KernelContext& c) {
  if (c.outputs.empty()) fail("GivenTensorFill: no output");
  const auto values = c.args.getFloats("values");
  const auto shape = c.args.getInts("shape");
  // No input is read here, so the output is written directly. An empty shape needs exactly one
  // value.
  Tensor& out = *c.outputs[0];
  out.reshape(shape);
  if (out.size() != static_cast<std::int64_t>(values.size())) fail("GivenTensorFill: values do not fill the shape");
  std::copy(values.begin(), values.end(), out.mutableData());
}

void slice(const KernelContext& c) {
  requireInputs(c, 1, "Slice");
  const Tensor& x = *c.inputs[0];
  const auto rank = x.dims.size();
  const auto startArg = c.args.getInts("starts");
  const auto endArg = c.args.getInts("ends");
  constexpr std::size_t kMaxRank = 8;
  if (startArg.size() != rank || endArg.size() != rank || rank > kMaxRank) {
    fail("Slice: starts and ends must give every axis");
  }
  std::int64_t starts[kMaxRank], ends[kMaxRank];
  std::copy(startArg.begin(), startArg.end(), starts);
  std::copy(endArg.begin(), endArg.end(), ends);
  thread_local std::vector<std::int64_t> shape;
  shape.resize(rank);
  for (std::size_t a = 0; a < rank; ++a) {
    // A negative bound counts back from one past the end: for a dimension of 10, -1 becomes 10 and
    // -3 becomes 8. Equal bounds are allowed and give an empty axis.
    if (starts[a] < 0) starts[a] += x.dims[a] + 1;
    if (ends[a] < 0) ends[a] += x.dims[a] + 1;
    if (starts[a] < 0 || ends[a] > x.dims[a] || starts[a] > ends[a]) fail("Slice: range outside the input");
    shape[a] = ends[a] - starts[a];
  }
  Tensor& out = target(c);
  out.reshape(shape);
  // Axes after the innermost sliced one are copied whole: one contiguous run per
  // index of the axes before it.
  int axis = static_cast<int>(rank) - 1;
  // For a 1x16x10 input sliced from 4 to 16 on axis 1, axis 2 is whole, so inner becomes 10, axis
  // stops at 1, and one run of 12 * 10 = 120 floats is copied from offset 40.
  std::int64_t inner = 1;
  while (axis >= 0 && starts[axis] == 0 && ends[axis] == x.dims[axis]) inner *= x.dims[axis--];
  const float* src = x.data();
  float* dst = out.mutableData();
  if (axis < 0) {
    std::copy_n(src, out.size(), dst);
  } else {
    std::int64_t in[kMaxRank];
    in[rank - 1] = 1;
    for (std::size_t a = rank - 1; a-- > 0;) in[a] = in[a + 1] * x.dims[a + 1];
    const std::int64_t run = shape[axis] * inner;
    std::int64_t index[kMaxRank] = {};
    const std::int64_t count = out.size();
    // run is a factor of count, so a run of 0 means a count of 0 and the loop is not entered.
    for (std::int64_t written = 0; written < count; written += run) {
      std::int64_t offset = starts[axis] * in[axis];
      for (int a = 0; a < axis; ++a) offset += (index[a] + starts[a]) * in[a];
      std::copy_n(src + offset, run, dst + written);
      for (int a = axis - 1; a >= 0; --a) {  // next index of the outer axes
        if (++index[a] < shape[a]) break;
        index[a] = 0;
      }
    }
  }
  commit(c, out);
}

void concat(const KernelContext& c) {
  requireInputs(c, 1, "Concat");
  // A negative axis turns into a huge unsigned value and fails the range check below.
  const auto axis = static_cast<std::size_t>(c.args.getInt("axis", 1));
  const auto& first = c.inputs[0]->dims;
  if (axis >= first.size()) fail("Concat: axis outside the inputs");
  thread_local std::vector<std::int64_t> shape;
  shape.assign(first.begin(), first.end());
  shape[axis] = 0;
  for (const Tensor* in : c.inputs) {
    if (in->dims.size() != first.size()) fail("Concat: inputs of different rank");
    for (std::size_t a = 0; a < first.size(); ++a) {
      if (a != axis && in->dims[a] != first[a]) fail("Concat: input shapes do not fit");
    }
    shape[axis] += in->dims[axis];
  }
  Tensor& out = target(c);
  out.reshape(shape);
  std::int64_t outer = 1;
  for (std::size_t a = 0; a < axis; ++a) outer *= shape[a];
  std::int64_t inner = 1;
  for (std::size_t a = axis + 1; a < shape.size(); ++a) inner *= shape[a];
  float* dst = out.mutableData();
  // Each outer index takes one run from every input in turn. Joining 1x16x1 and 1x16x9 on axis 2
  // gives outer 16 and inner 1, so 16 rows of 1 float followed by 9.
  for (std::int64_t o = 0; o < outer; ++o) {
    for (const Tensor* in : c.inputs) {
      const std::int64_t run = in->dims[axis] * inner;
      std::copy_n(in->data() + o * run, run, dst);
      dst += run;
    }
  }
  commit(c, out);
  if (c.outputs.size() > 1) {  // the sizes along the axis
    Tensor& info = *c.outputs[1];
    info.reshape({static_cast<std::int64_t>(c.inputs.size())});  // small, reused
    for (std::size_t i = 0; i < c.inputs.size(); ++i) info.mutableData()[i] = static_cast<float>(c.inputs[i]->dims[axis]);
  }
}

// A convolution's geometry, read in one pass over its arguments: "kernel",
// "stride", "dilation" and "pad" for both axes, the pair lists "kernels",
// "strides", "dilations" and "pads" (t, l, b, r), or the single-axis names.
struct ConvGeometry {
  // -1 means not given; conv then takes the size from the weights alone.
  std::int64_t kernel[2] = {-1, -1};
  std::int64_t stride[2] = {1, 1};
  std::int64_t dilation[2] = {1, 1};
  std::int64_t pad[4] = {0, 0, 0, 0};  // t, l, b, r
  std::string_view order = "NCHW";
  std::int64_t group = 1;
};

// Arguments apply in stored order, so a later one overwrites an earlier one: pad = 2 followed by
// pad_t = 0 gives 0, 2, 2, 2. A list that is too short leaves the remaining entries as they were,
// and unknown names are ignored.
ConvGeometry readConvGeometry(const Arguments& args) {
  ConvGeometry g;
  const auto both = [](std::int64_t* pair, const kyx::netdef::Argument& a) { pair[0] = pair[1] = a.i(); };
  const auto list = [](std::int64_t* values, std::size_t count, const kyx::netdef::Argument& a) {
    for (std::size_t k = 0; k < count && k < static_cast<std::size_t>(a.ints_size()); ++k) values[k] = a.ints(static_cast<int>(k));
  };
  for (const auto& a : args.all()) {
    const std::string_view name = a.name();
    if (name == "kernel") both(g.kernel, a);
    else if (name == "kernels") list(g.kernel, 2, a);
    else if (name == "kernel_h") g.kernel[0] = a.i();
    else if (name == "kernel_w") g.kernel[1] = a.i();
    else if (name == "stride") both(g.stride, a);
    else if (name == "strides") list(g.stride, 2, a);
    else if (name == "stride_h") g.stride[0] = a.i();
    else if (name == "stride_w") g.stride[1] = a.i();
    else if (name == "dilation") both(g.dilation, a);
    else if (name == "dilations") list(g.dilation, 2, a);
    else if (name == "dilation_h") g.dilation[0] = a.i();
    else if (name == "dilation_w") g.dilation[1] = a.i();
    else if (name == "pad") g.pad[0] = g.pad[1] = g.pad[2] = g.pad[3] = a.i();
    else if (name == "pads") list(g.pad, 4, a);
    else if (name == "pad_t") g.pad[0] = a.i();
    else if (name == "pad_l") g.pad[1] = a.i();
    else if (name == "pad_b") g.pad[2] = a.i();
    else if (name == "pad_r") g.pad[3] = a.i();
    else if (name == "order") g.order = a.s();
    else if (name == "group") g.group = a.i();
  }
  return g;
}

// Gathers the input under the kernel at each output position into one flat patch and multiplies it
// by the weight matrix, which gives all m output channels at once. Input that already lies
// contiguous is copied in runs or used without copying.
void conv(const KernelContext& c) {
  requireInputs(c, 2, "Conv");
  const Tensor& x = *c.inputs[0];
  const Tensor& w = *c.inputs[1];
  const Tensor* b = c.inputs.size() > 2 ? c.inputs[2] : nullptr;
  const ConvGeometry g = readConvGeometry(c.args);
  if (g.order != "NCHW") fail("Conv: only NCHW order");
  if (g.group != 1) fail("Conv: only one group");
  if (x.dims.size() != 4 || w.dims.size() != 4) fail("Conv: inputs must be 4-D");
  const std::int64_t n = x.dims[0], channels = x.dims[1], h = x.dims[2], wd = x.dims[3];
  const std::int64_t m = w.dims[0], kh = w.dims[2], kw = w.dims[3];
  if ((g.kernel[0] >= 0 && g.kernel[0] != kh) || (g.kernel[1] >= 0 && g.kernel[1] != kw)) {
    fail("Conv: kernel argument does not fit the weights");
  }
  if (w.dims[1] != channels) fail("Conv: weight channels do not fit the input");
  if (b != nullptr && b->size() != m) fail("Conv: bias does not fit the weights");
  const std::int64_t sh = g.stride[0], sw = g.stride[1], dh = g.dilation[0], dw = g.dilation[1];
  const std::int64_t pt = g.pad[0], pl = g.pad[1], pb = g.pad[2], pr = g.pad[3];
  if (sh < 1 || sw < 1 || dh < 1 || dw < 1 || pt < 0 || pl < 0 || pb < 0 || pr < 0) fail("Conv: bad stride, dilation or pad");
  // With h 10, kh 3, dh 2, sh 2 and no padding, the kernel spans 5 steps and (10 - 4 - 1) / 2 + 1
  // gives 3 positions, starting at 0, 2 and 4.
  const std::int64_t oh = (h + pt + pb - dh * (kh - 1) - 1) / sh + 1;
  const std::int64_t ow = (wd + pl + pr - dw * (kw - 1) - 1) / sw + 1;
  if (oh < 1 || ow < 1) fail("Conv: kernel larger than the input");

  Tensor& out = target(c);
  out.reshape({n, m, oh, ow});
  const std::int64_t patchSize = channels * kh * kw;
  using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  // Each row is one output channel's filter, flattened by channel, then height, then width. The
  // patch must be filled in that same order for the product to be right.
  const Eigen::Map<const RowMatrix> weights(w.data(), m, patchSize);
  thread_local Eigen::VectorXf patch;
  thread_local Eigen::VectorXf result;
  patch.resize(patchSize);
  const float* src = x.data();
  float* dst = out.mutableData();
  // With width 1, no dilation and no padding, the steps under the kernel are neighbours in memory
  // within each channel.
  const bool direct = wd == 1 && kw == 1 && dh == 1 && pt == 0 && pb == 0 && pl == 0 && pr == 0;
  if (direct && kh == h && oh == 1) {
    // The kernel spans the whole time axis: each sample's input is already the patch.
    for (std::int64_t i = 0; i < n; ++i) {
      const Eigen::Map<const Eigen::VectorXf> whole(src + i * patchSize, patchSize);
      Eigen::Map<Eigen::VectorXf> y(dst + i * m, m);
      // noalias writes the product without a temporary, which requires that the output does not
      // overlap the input or weights; target sees to that.
      y.noalias() = weights * whole;
      if (b != nullptr) y += Eigen::Map<const Eigen::VectorXf>(b->data(), m);
    }
    commit(c, out);
    return;
  }
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t y = 0; y < oh; ++y) {
      for (std::int64_t xo = 0; xo < ow; ++xo) {
        float* p = patch.data();
        if (direct) {  // a column of kh steps per channel, no padding: contiguous runs
          for (std::int64_t ch = 0; ch < channels; ++ch, p += kh) {
            std::copy_n(src + (i * channels + ch) * h + y * sh, kh, p);
          }
        } else {
        for (std::int64_t ch = 0; ch < channels; ++ch) {
          const float* plane = src + (i * channels + ch) * h * wd;
          for (std::int64_t ky = 0; ky < kh; ++ky) {
            // Positions outside the input are padding and read as 0: with pt 1, y 0 and ky 0, iy
            // is -1.
            const std::int64_t iy = y * sh - pt + ky * dh;
            for (std::int64_t kx = 0; kx < kw; ++kx) {
              const std::int64_t ix = xo * sw - pl + kx * dw;
              *p++ = (iy >= 0 && iy < h && ix >= 0 && ix < wd) ? plane[iy * wd + ix] : 0.0f;
            }
          }
        }
        }
        result.noalias() = weights * patch;
        for (std::int64_t o = 0; o < m; ++o) {
          // The results of one patch lie oh * ow floats apart, since each output channel is its
          // own plane.
          dst[((i * m + o) * oh + y) * ow + xo] = result[o] + (b != nullptr ? b->data()[o] : 0.0f);
        }
      }
    }
  }
  commit(c, out);
}

void leakyRelu(const KernelContext& c) {
  requireInputs(c, 1, "LeakyRelu");
  const float alpha = c.args.getFloat("alpha", 0.01f);
  const Tensor& x = *c.inputs[0];
  // Each result depends only on the value at the same index, so this kernel does without the
  // scratch.
  Tensor& out = *c.outputs[0];
  if (&out != &x) out.reshape(x.dims);
  const float* src = x.data();
  float* dst = out.mutableData();
  const std::int64_t count = x.size();
  for (std::int64_t i = 0; i < count; ++i) dst[i] = src[i] >= 0.0f ? src[i] : alpha * src[i];
}

void sum(const KernelContext& c) {
  requireInputs(c, 1, "Sum");
  for (const Tensor* in : c.inputs) {
    if (in->dims != c.inputs[0]->dims) fail("Sum: input shapes do not fit");
  }
  // If the output is, say, the second input, copying the first input into it would destroy a term
  // not added yet, so the scratch takes its place.
  Tensor& out = target(c);
  out.reshape(c.inputs[0]->dims);
  float* dst = out.mutableData();
  const std::int64_t count = out.size();
  std::copy_n(c.inputs[0]->data(), count, dst);
  for (std::size_t k = 1; k < c.inputs.size(); ++k) {
    const float* src = c.inputs[k]->data();
    for (std::int64_t i = 0; i < count; ++i) dst[i] += src[i];
  }
  commit(c, out);
}

}  // namespace

// The registry is filled once even when several threads arrive together and is only read
// afterwards, so lookups need no lock. An unknown type gives null, which the interpreter records
// as the step's failure.
Kernel findKernel(const std::string& type) {
  static std::once_flag once;
  static std::unordered_map<std::string, Kernel> registry;
  std::call_once(once, [] {
    registry = {{"ConstantFill", constantFill}, {"GivenTensorFill", givenTensorFill},
                {"Slice", slice},               {"Concat", concat},
                {"Conv", conv},                 {"LeakyRelu", leakyRelu},
                {"Sum", sum}};
  });
  const auto it = registry.find(type);
  return it == registry.end() ? nullptr : it->second;
}

}  // namespace LipSync::netdef
