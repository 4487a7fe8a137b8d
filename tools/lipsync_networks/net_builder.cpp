/*
 * Assembles a pair of network definitions: fills that create constant blobs go to init_, operators
 * that compute go to predict_. The two are tied together by blob names alone, so a name given as
 * an output in one call is how later calls refer to it. Operators stand in each net in the order
 * of the calls.
 */
#include "net_builder.h"

namespace lipsync_networks {

namespace {

void intsArg(kyx::netdef::OperatorDef* op, const char* name, const std::vector<std::int64_t>& values) {
  auto* arg = op->add_arg();
  arg->set_name(name);
  for (std::int64_t v : values) arg->add_ints(v);
}

}  // namespace

// The flat sizes must agree with at(): with 2 outputs, 3 inputs and 2 frames there are 12 weights,
// and at(1, 2, 0) is index (1 * 3 + 2) * 2 + 0 = 10.
ConvWeights::ConvWeights(int outputs, int inputs, int frames)
    : outputs(outputs),
      inputs(inputs),
      frames(frames),
      weights(static_cast<std::size_t>(outputs) * inputs * frames, 0.0f),
      bias(static_cast<std::size_t>(outputs), 0.0f) {}

NetBuilder::NetBuilder(const std::string& name) {
  init_.set_name(name + "_init");
  predict_.set_name(name);
}

// The returned operator is owned by the net; callers use the pointer to attach arguments.
kyx::netdef::OperatorDef* NetBuilder::op(kyx::netdef::NetDef& net, const char* type,
                                          const std::vector<std::string>& in, const std::vector<std::string>& out) {
  auto* o = net.add_op();
  o->set_type(type);
  for (const auto& name : in) o->add_input(name);
  for (const auto& name : out) o->add_output(name);
  return o;
}

void NetBuilder::constantFill(const std::string& blob, const std::vector<std::int64_t>& shape, float value) {
  auto* o = op(init_, "ConstantFill", {}, {blob});
  intsArg(o, "shape", shape);
  auto* v = o->add_arg();
  v->set_name("value");
  v->set_f(value);
}

void NetBuilder::givenTensor(const std::string& blob, const std::vector<std::int64_t>& shape,
                             const std::vector<float>& values) {
  auto* o = op(init_, "GivenTensorFill", {}, {blob});
  intsArg(o, "shape", shape);
  auto* v = o->add_arg();
  v->set_name("values");
  for (float f : values) v->add_floats(f);
}

void NetBuilder::sliceTime(const std::string& in, const std::string& out, std::int64_t start, std::int64_t end) {
  auto* o = op(predict_, "Slice", {in}, {out});
  // One entry per axis, with time as the third. The other axes run from 0 to -1, which keeps them
  // whole.
  intsArg(o, "starts", {0, 0, start, 0});
  intsArg(o, "ends", {-1, -1, end, -1});
}

void NetBuilder::concat(const std::vector<std::string>& in, const std::string& out, int axis) {
  // Concat has a second output for the split sizes; deriving its name from out keeps it distinct
  // between calls.
  auto* o = op(predict_, "Concat", in, {out, out + "_split_info"});
  auto* a = o->add_arg();
  a->set_name("axis");
  a->set_i(axis);
}

// Writes to both nets: two fills in init_ and the operator in predict_. The parameter blobs are
// named after out, so out must be unique among the convolutions.
void NetBuilder::conv(const std::string& in, const std::string& out, const ConvWeights& w) {
  const std::string weights = out + "_w";
  const std::string bias = out + "_b";
  givenTensor(weights, {w.outputs, w.inputs, w.frames, 1}, w.weights);
  givenTensor(bias, {w.outputs}, w.bias);
  auto* o = op(predict_, "Conv", {in, weights, bias}, {out});
  // The kernel spans time only, w.frames by 1, matching the last two dimensions of the weight
  // shape above.
  intsArg(o, "kernels", {w.frames, 1});
  auto* order = o->add_arg();
  order->set_name("order");
  order->set_s("NCHW");
}

void NetBuilder::leakyRelu(const std::string& in, const std::string& out, float alpha) {
  auto* o = op(predict_, "LeakyRelu", {in}, {out});
  auto* a = o->add_arg();
  a->set_name("alpha");
  a->set_f(alpha);
}

void NetBuilder::sum(const std::vector<std::string>& in, const std::string& out) { op(predict_, "Sum", in, {out}); }

}  // namespace lipsync_networks
