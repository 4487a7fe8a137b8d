#include "lipsync/netdef/operators.h"

#include <Eigen/Core>
#include <algorithm>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace LipSync::netdef {

const kyx::netdef::Argument* Arguments::find(const std::string& name) const {
  for (const auto& arg : op_.arg()) {
    if (arg.name() == name) return &arg;
  }
  return nullptr;
}

float Arguments::getFloat(const std::string& name, float fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : (a->has_f() ? a->f() : static_cast<float>(a->i()));
}

std::int64_t Arguments::getInt(const std::string& name, std::int64_t fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : a->i();
}

std::string Arguments::getString(const std::string& name, const std::string& fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : a->s();
}

std::vector<std::int64_t> Arguments::getInts(const std::string& name) const {
  const auto* a = find(name);
  return a == nullptr ? std::vector<std::int64_t>{} : std::vector<std::int64_t>(a->ints().begin(), a->ints().end());
}

std::vector<float> Arguments::getFloats(const std::string& name) const {
  const auto* a = find(name);
  return a == nullptr ? std::vector<float>{} : std::vector<float>(a->floats().begin(), a->floats().end());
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

void commit(const KernelContext& c, Tensor& written) {
  if (&written == c.outputs[0]) return;
  c.outputs[0]->dims = written.dims;
  c.outputs[0]->values.swap(written.values);
  c.outputs[0]->borrowed = nullptr;
}

std::vector<std::int64_t> strides(const std::vector<std::int64_t>& dims) {
  std::vector<std::int64_t> s(dims.size(), 1);
  for (std::size_t i = dims.size(); i-- > 1;) s[i - 1] = s[i] * dims[i];
  return s;
}

void constantFill(const KernelContext& c) {
  if (c.outputs.empty()) fail("ConstantFill: no output");
  std::vector<std::int64_t> shape = c.args.getInts("shape");
  if (shape.empty() && !c.inputs.empty()) shape = c.inputs[0]->dims;
  Tensor& out = target(c);
  out.reshape(shape);
  std::fill_n(out.mutableData(), out.size(), c.args.getFloat("value", 0.0f));
  commit(c, out);
}

void givenTensorFill(const KernelContext& c) {
  if (c.outputs.empty()) fail("GivenTensorFill: no output");
  const std::vector<float> values = c.args.getFloats("values");
  Tensor& out = *c.outputs[0];
  out.reshape(c.args.getInts("shape"));
  if (out.size() != static_cast<std::int64_t>(values.size())) fail("GivenTensorFill: values do not fill the shape");
  std::copy(values.begin(), values.end(), out.mutableData());
}

void slice(const KernelContext& c) {
  requireInputs(c, 1, "Slice");
  const Tensor& x = *c.inputs[0];
  const auto rank = x.dims.size();
  std::vector<std::int64_t> starts = c.args.getInts("starts");
  std::vector<std::int64_t> ends = c.args.getInts("ends");
  if (starts.size() != rank || ends.size() != rank) fail("Slice: starts and ends must give every axis");
  std::vector<std::int64_t> shape(rank);
  for (std::size_t a = 0; a < rank; ++a) {
    if (starts[a] < 0) starts[a] += x.dims[a] + 1;
    if (ends[a] < 0) ends[a] += x.dims[a] + 1;
    if (starts[a] < 0 || ends[a] > x.dims[a] || starts[a] > ends[a]) fail("Slice: range outside the input");
    shape[a] = ends[a] - starts[a];
  }
  Tensor& out = target(c);
  out.reshape(shape);
  const auto in = strides(x.dims);
  const auto os = strides(shape);
  const float* src = x.data();
  float* dst = out.mutableData();
  for (std::int64_t i = 0; i < out.size(); ++i) {
    std::int64_t offset = 0;
    for (std::size_t a = 0; a < rank; ++a) offset += ((i / os[a]) % shape[a] + starts[a]) * in[a];
    dst[i] = src[offset];
  }
  commit(c, out);
}

void concat(const KernelContext& c) {
  requireInputs(c, 1, "Concat");
  const auto axis = static_cast<std::size_t>(c.args.getInt("axis", 1));
  const auto& first = c.inputs[0]->dims;
  if (axis >= first.size()) fail("Concat: axis outside the inputs");
  std::vector<std::int64_t> shape = first;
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
    info.reshape({static_cast<std::int64_t>(c.inputs.size())});
    for (std::size_t i = 0; i < c.inputs.size(); ++i) info.mutableData()[i] = static_cast<float>(c.inputs[i]->dims[axis]);
  }
}

std::int64_t pairArg(const Arguments& args, const char* single, const char* both, const char* first, std::size_t index,
                     std::int64_t fallback) {
  if (args.has(single)) return args.getInt(single, fallback);
  const auto list = args.getInts(both);
  if (list.size() > index) return list[index];
  return args.getInt(first, fallback);
}

void conv(const KernelContext& c) {
  requireInputs(c, 2, "Conv");
  const Tensor& x = *c.inputs[0];
  const Tensor& w = *c.inputs[1];
  const Tensor* b = c.inputs.size() > 2 ? c.inputs[2] : nullptr;
  if (c.args.getString("order", "NCHW") != "NCHW") fail("Conv: only NCHW order");
  if (c.args.getInt("group", 1) != 1) fail("Conv: only one group");
  if (x.dims.size() != 4 || w.dims.size() != 4) fail("Conv: inputs must be 4-D");
  const std::int64_t n = x.dims[0], channels = x.dims[1], h = x.dims[2], wd = x.dims[3];
  const std::int64_t m = w.dims[0], kh = w.dims[2], kw = w.dims[3];
  const Arguments& a = c.args;
  if (pairArg(a, "kernel", "kernels", "kernel_h", 0, kh) != kh || pairArg(a, "kernel", "kernels", "kernel_w", 1, kw) != kw) {
    fail("Conv: kernel argument does not fit the weights");
  }
  if (w.dims[1] != channels) fail("Conv: weight channels do not fit the input");
  if (b != nullptr && b->size() != m) fail("Conv: bias does not fit the weights");
  const std::int64_t sh = pairArg(a, "stride", "strides", "stride_h", 0, 1);
  const std::int64_t sw = pairArg(a, "stride", "strides", "stride_w", 1, 1);
  const std::int64_t dh = pairArg(a, "dilation", "dilations", "dilation_h", 0, 1);
  const std::int64_t dw = pairArg(a, "dilation", "dilations", "dilation_w", 1, 1);
  const auto pads = a.getInts("pads");
  const std::int64_t pad = a.getInt("pad", 0);
  const std::int64_t pt = pads.size() == 4 ? pads[0] : a.getInt("pad_t", pad);
  const std::int64_t pl = pads.size() == 4 ? pads[1] : a.getInt("pad_l", pad);
  const std::int64_t pb = pads.size() == 4 ? pads[2] : a.getInt("pad_b", pad);
  const std::int64_t pr = pads.size() == 4 ? pads[3] : a.getInt("pad_r", pad);
  if (sh < 1 || sw < 1 || dh < 1 || dw < 1 || pt < 0 || pl < 0 || pb < 0 || pr < 0) fail("Conv: bad stride, dilation or pad");
  const std::int64_t oh = (h + pt + pb - dh * (kh - 1) - 1) / sh + 1;
  const std::int64_t ow = (wd + pl + pr - dw * (kw - 1) - 1) / sw + 1;
  if (oh < 1 || ow < 1) fail("Conv: kernel larger than the input");

  Tensor& out = target(c);
  out.reshape({n, m, oh, ow});
  const std::int64_t patchSize = channels * kh * kw;
  using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  const Eigen::Map<const RowMatrix> weights(w.data(), m, patchSize);
  thread_local Eigen::VectorXf patch;
  thread_local Eigen::VectorXf result;
  patch.resize(patchSize);
  const float* src = x.data();
  float* dst = out.mutableData();
  for (std::int64_t i = 0; i < n; ++i) {
    for (std::int64_t y = 0; y < oh; ++y) {
      for (std::int64_t xo = 0; xo < ow; ++xo) {
        float* p = patch.data();
        for (std::int64_t ch = 0; ch < channels; ++ch) {
          const float* plane = src + (i * channels + ch) * h * wd;
          for (std::int64_t ky = 0; ky < kh; ++ky) {
            const std::int64_t iy = y * sh - pt + ky * dh;
            for (std::int64_t kx = 0; kx < kw; ++kx) {
              const std::int64_t ix = xo * sw - pl + kx * dw;
              *p++ = (iy >= 0 && iy < h && ix >= 0 && ix < wd) ? plane[iy * wd + ix] : 0.0f;
            }
          }
        }
        result.noalias() = weights * patch;
        for (std::int64_t o = 0; o < m; ++o) {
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
  Tensor& out = *c.outputs[0];
  if (&out != &x) out.reshape(x.dims);
  const float* src = x.data();
  float* dst = out.mutableData();
  for (std::int64_t i = 0; i < x.size(); ++i) dst[i] = src[i] >= 0.0f ? src[i] : alpha * src[i];
}

void sum(const KernelContext& c) {
  requireInputs(c, 1, "Sum");
  for (const Tensor* in : c.inputs) {
    if (in->dims != c.inputs[0]->dims) fail("Sum: input shapes do not fit");
  }
  Tensor& out = target(c);
  out.reshape(c.inputs[0]->dims);
  float* dst = out.mutableData();
  std::copy_n(c.inputs[0]->data(), out.size(), dst);
  for (std::size_t k = 1; k < c.inputs.size(); ++k) {
    const float* src = c.inputs[k]->data();
    for (std::int64_t i = 0; i < out.size(); ++i) dst[i] += src[i];
  }
  commit(c, out);
}

}  // namespace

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
