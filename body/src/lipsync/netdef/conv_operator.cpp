#include <Eigen/Core>
#include <array>
#include <string_view>
#include <utility>

#include "lipsync/netdef/arguments.h"
#include "lipsync/netdef/blob_operator.h"
#include "lipsync/netdef/slice_operator.h"

namespace LipSync::netdef {

namespace {

// A convolution's geometry, read in one pass over its arguments: "kernel",
// "stride", "dilation" and "pad" for both axes, the pair lists "kernels",
// "strides", "dilations" and "pads" (t, l, b, r), or the single-axis names.
struct ConvGeometry {
  std::int64_t kernel[2] = {-1, -1};
  std::int64_t stride[2] = {1, 1};
  std::int64_t dilation[2] = {1, 1};
  std::int64_t pad[4] = {0, 0, 0, 0};  // t, l, b, r
  bool nchw = true;
  std::int64_t group = 1;
};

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
    else if (name == "order") g.nchw = a.s() == "NCHW";
    else if (name == "group") g.group = a.i();
  }
  return g;
}

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

}  // namespace

void projectPatch(const float* weights, const float* patch, std::int64_t patchSize, const float* bias, std::int64_t m,
                  const float* alpha, float* y) {
  const Eigen::Map<const Eigen::VectorXf> x(patch, patchSize);
  if (m == 1) {
    // What the product does for one row, without its calls: the dot product
    // (the same sum in the same order over two plain vectors) added to a zeroed
    // output.
    float v = 0.0f;
    v += Eigen::Map<const Eigen::VectorXf>(weights, patchSize).dot(x);
    if (bias != nullptr) v += bias[0];
    y[0] = alpha != nullptr && v < 0.0f ? *alpha * v : v;
    return;
  }
  Eigen::Map<Eigen::VectorXf> out(y, m);
  out.noalias() = Eigen::Map<const RowMatrix>(weights, m, patchSize) * x;
  if (alpha != nullptr) {
    applyLeakyRelu(y, m, *alpha, y, bias);
  } else if (bias != nullptr) {
    out += Eigen::Map<const Eigen::VectorXf>(bias, m);
  }
}

bool readsColumnsWhole(const kyx::netdef::OperatorDef& conv) {
  const ConvGeometry g = readConvGeometry(Arguments(conv));
  return g.nchw && g.group == 1 && g.dilation[0] == 1 && g.pad[0] == 0 && g.pad[1] == 0 && g.pad[2] == 0 &&
         g.pad[3] == 0;
}

namespace {

// The sizes of one run, checked against each other.
struct ConvShape {
  std::int64_t n, channels, h, wd, m, kh, kw, oh, ow;
  bool direct;  // one column of kh steps per channel, without padding
};

class Conv final : public BlobOperator {
 public:
  // window: a Slice of another blob that this convolution reads in place of its
  // first input, which the Slice would write.
  Conv(Blobs blobs, const ConvGeometry& g, std::unique_ptr<SliceOperator> window = nullptr)
      : BlobOperator(std::move(blobs)), g_(g), window_(std::move(window)) {}

  bool absorbLeakyRelu(float alpha) override {
    if (leaky_) return false;
    leaky_ = true;
    alpha_ = alpha;
    return true;
  }

  void run() override {
    if (window_ != nullptr && runThroughWindow()) return;
    if (window_ != nullptr) window_->run();
    runOn(in(0));
  }

  bool runInto(float* dst, std::span<const std::int64_t> dims) override {
    sink_ = dst;
    sinkDims_ = dims;
    sunk_ = false;
    try {
      run();
    } catch (...) {
      sink_ = nullptr;
      throw;
    }
    sink_ = nullptr;
    return sunk_;
  }

 private:
  ConvShape check(std::span<const std::int64_t> xDims) const {
    const Tensor& w = in(1);
    const Tensor* b = inputCount() > 2 ? &in(2) : nullptr;
    if (xDims.size() != 4 || w.dims.size() != 4) fail("Conv: inputs must be 4-D");
    ConvShape s{};
    s.n = xDims[0], s.channels = xDims[1], s.h = xDims[2], s.wd = xDims[3];
    s.m = w.dims[0], s.kh = w.dims[2], s.kw = w.dims[3];
    if ((g_.kernel[0] >= 0 && g_.kernel[0] != s.kh) || (g_.kernel[1] >= 0 && g_.kernel[1] != s.kw)) {
      fail("Conv: kernel argument does not fit the weights");
    }
    if (w.dims[1] != s.channels) fail("Conv: weight channels do not fit the input");
    if (b != nullptr && b->size() != s.m) fail("Conv: bias does not fit the weights");
    const std::int64_t sh = g_.stride[0], sw = g_.stride[1], dh = g_.dilation[0], dw = g_.dilation[1];
    const std::int64_t pt = g_.pad[0], pl = g_.pad[1], pb = g_.pad[2], pr = g_.pad[3];
    // Up to the tensor limit each, so that the sizes below cannot overflow.
    const auto within = [](std::int64_t v, std::int64_t low) { return v >= low && v <= kMaxTensorElements; };
    if (!within(sh, 1) || !within(sw, 1) || !within(dh, 1) || !within(dw, 1) || !within(pt, 0) || !within(pl, 0) ||
        !within(pb, 0) || !within(pr, 0)) {
      fail("Conv: bad stride, dilation or pad");
    }
    s.oh = (s.h + pt + pb - dh * (s.kh - 1) - 1) / sh + 1;
    s.ow = (s.wd + pl + pr - dw * (s.kw - 1) - 1) / sw + 1;
    if (s.oh < 1 || s.ow < 1) fail("Conv: kernel larger than the input");
    s.direct = s.wd == 1 && s.kw == 1 && dh == 1 && pt == 0 && pb == 0 && pl == 0 && pr == 0;
    return s;
  }

  // check(), answered from an earlier run while the input, weight and bias
  // shapes stay.
  ConvShape checkOnce(std::span<const std::int64_t> xDims) {
    const Tensor& w = in(1);
    if (xDims.size() != 4 || w.dims.size() != 4) return check(xDims);
    const std::array<std::int64_t, 9> key = {xDims[0],  xDims[1],  xDims[2],  xDims[3], w.dims[0],
                                             w.dims[1], w.dims[2], w.dims[3], inputCount() > 2 ? in(2).size() : -1};
    if (!checked_ || !sameSizes(key, checkedKey_)) {
      checkedShape_ = check(xDims);
      checkedKey_ = key;
      checked_ = true;
    }
    return checkedShape_;
  }

  // The output, shaped for a run.
  float* shapedOutput(const ConvShape& s) {
    shape_[0] = s.n, shape_[1] = s.m, shape_[2] = s.oh, shape_[3] = s.ow;
    if (float* sink = std::exchange(sink_, nullptr); sink != nullptr && sameSizes(sinkDims_, shape_)) {
      sunk_ = true;
      return sink;
    }
    Tensor& out = target();
    out.reshape(shape_);
    return out.mutableData();
  }

  // One output frame from a patch, this convolution's bias and activation applied.
  void project(const float* patch, std::int64_t patchSize, float* y, std::int64_t m) {
    const float* bias = inputCount() > 2 ? in(2).data() : nullptr;
    projectPatch(in(1).data(), patch, patchSize, bias, m, leaky_ ? &alpha_ : nullptr, y);
  }

  // A kernel over the whole window of a blob read in place: the window's steps
  // of each channel gathered as the patch. False when the shapes ask for the
  // Slice to run first.
  bool runThroughWindow() {
    const Tensor& source = window_->source();
    if (source.dims.size() != 4 || source.dims[3] != 1) return false;
    const SliceBox& b = window_->box(source);
    if (b.starts[0] != 0 || b.shape[0] != source.dims[0] || b.starts[1] != 0 || b.shape[1] != source.dims[1]) {
      return false;
    }
    const ConvShape s = checkOnce(std::span<const std::int64_t>(b.shape, 4));
    if (!s.direct || s.kh != s.h || s.oh != 1) return false;
    float* dst = shapedOutput(s);
    const std::int64_t patchSize = s.channels * s.kh;
    patch_.resize(patchSize);
    const std::int64_t frames = source.dims[2];
    for (std::int64_t i = 0; i < s.n; ++i) {
      copyRows(source.data() + i * s.channels * frames + b.starts[2], frames, s.kh, s.channels, patch_.data());
      project(patch_.data(), patchSize, dst + i * s.m, s.m);
    }
    commit();
    return true;
  }

  void runOn(const Tensor& x) {
    const ConvShape s = checkOnce(x.dims);
    float* dst = shapedOutput(s);
    const std::int64_t patchSize = s.channels * s.kh * s.kw;
    const float* src = x.data();
    if (s.direct && s.kh == s.h && s.oh == 1) {
      // The kernel spans the whole time axis: each sample's input is already the patch.
      for (std::int64_t i = 0; i < s.n; ++i) project(src + i * patchSize, patchSize, dst + i * s.m, s.m);
      commit();
      return;
    }
    patch_.resize(patchSize);
    result_.resize(s.m);
    const Tensor* b = inputCount() > 2 ? &in(2) : nullptr;
    const Eigen::Map<const RowMatrix> weights(in(1).data(), s.m, patchSize);
    for (std::int64_t i = 0; i < s.n; ++i) {
      for (std::int64_t y = 0; y < s.oh; ++y) {
        for (std::int64_t xo = 0; xo < s.ow; ++xo) {
          if (s.direct) {  // a column of kh steps per channel, no padding: runs at a fixed stride
            copyRows(src + i * s.channels * s.h + y * g_.stride[0], s.h, s.kh, s.channels, patch_.data());
          } else {
            gather(x, s, i, y, xo);
          }
          result_.noalias() = weights * patch_;
          for (std::int64_t o = 0; o < s.m; ++o) {
            dst[((i * s.m + o) * s.oh + y) * s.ow + xo] = result_[o] + (b != nullptr ? b->data()[o] : 0.0f);
          }
        }
      }
    }
    if (leaky_) applyLeakyRelu(dst, s.n * s.m * s.oh * s.ow, alpha_, dst);
    commit();
  }

  // The patch of one output position, zero outside the input.
  void gather(const Tensor& x, const ConvShape& s, std::int64_t i, std::int64_t y, std::int64_t xo) {
    float* p = patch_.data();
    for (std::int64_t ch = 0; ch < s.channels; ++ch) {
      const float* plane = x.data() + (i * s.channels + ch) * s.h * s.wd;
      for (std::int64_t ky = 0; ky < s.kh; ++ky) {
        const std::int64_t iy = y * g_.stride[0] - g_.pad[0] + ky * g_.dilation[0];
        for (std::int64_t kx = 0; kx < s.kw; ++kx) {
          const std::int64_t ix = xo * g_.stride[1] - g_.pad[1] + kx * g_.dilation[1];
          *p++ = (iy >= 0 && iy < s.h && ix >= 0 && ix < s.wd) ? plane[iy * s.wd + ix] : 0.0f;
        }
      }
    }
  }

  ConvGeometry g_;
  std::unique_ptr<SliceOperator> window_;
  bool leaky_ = false;
  float alpha_ = 0.0f;
  std::int64_t shape_[4] = {};
  float* sink_ = nullptr;  // of runInto, until the output is shaped
  std::span<const std::int64_t> sinkDims_;
  bool sunk_ = false;
  bool checked_ = false;
  std::array<std::int64_t, 9> checkedKey_ = {};
  ConvShape checkedShape_ = {};
  Eigen::VectorXf patch_;
  Eigen::VectorXf result_;
};

}  // namespace

std::unique_ptr<Operator> makeConv(const kyx::netdef::OperatorDef& def, Blobs blobs) {
  if (blobs.inputs.size() < 2 || blobs.outputs.empty()) return failingOperator("Conv: missing inputs or outputs");
  const ConvGeometry g = readConvGeometry(Arguments(def));
  if (!g.nchw) return failingOperator("Conv: only NCHW order");
  if (g.group != 1) return failingOperator("Conv: only one group");
  return std::make_unique<Conv>(std::move(blobs), g);
}

std::unique_ptr<Operator> windowConv(const kyx::netdef::OperatorDef& slice, Blobs sliceBlobs,
                                     const kyx::netdef::OperatorDef& conv, Blobs convBlobs) {
  if (sliceBlobs.inputs.size() != 1 || sliceBlobs.outputs.size() != 1 || convBlobs.inputs.size() < 2 ||
      convBlobs.outputs.empty() || convBlobs.inputs[0] != sliceBlobs.outputs[0]) {
    return nullptr;
  }
  for (std::size_t k = 1; k < convBlobs.inputs.size(); ++k) {
    if (convBlobs.inputs[k] == sliceBlobs.outputs[0]) return nullptr;
  }
  for (const Tensor* out : convBlobs.outputs) {
    if (out == sliceBlobs.inputs[0] || out == sliceBlobs.outputs[0]) return nullptr;
  }
  const ConvGeometry g = readConvGeometry(Arguments(conv));
  if (!g.nchw || g.group != 1) return nullptr;
  return std::make_unique<Conv>(std::move(convBlobs), g, std::make_unique<SliceOperator>(slice, std::move(sliceBlobs)));
}

}  // namespace LipSync::netdef
