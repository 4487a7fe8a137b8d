// The network interpreter, the predictor and its factory, and the built-in networks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "lipsync/builtin_networks.h"
#include "lipsync/netdef/interpreter.h"
#include "lipsync/netdef/net.pb.h"
#include "lipsync/predictor.h"
#include "testkit/temp_dir.h"

using namespace LipSync;

namespace {

void addArgInts(kyx::netdef::OperatorDef* op, const char* name, std::vector<std::int64_t> v) {
  auto* a = op->add_arg();
  a->set_name(name);
  for (auto x : v) a->add_ints(x);
}

kyx::netdef::OperatorDef* addOp(kyx::netdef::NetDef& net, const char* type, std::vector<std::string> in,
                                std::vector<std::string> out) {
  auto* op = net.add_op();
  op->set_type(type);
  for (auto& s : in) op->add_input(s);
  for (auto& s : out) op->add_output(s);
  return op;
}

void fill(kyx::netdef::NetDef& init, const char* blob, std::vector<std::int64_t> shape, std::vector<float> values) {
  auto* op = addOp(init, "GivenTensorFill", {}, {blob});
  addArgInts(op, "shape", shape);
  auto* a = op->add_arg();
  a->set_name("values");
  for (float v : values) a->add_floats(v);
}

// A two-channel input convolved over a 3-step history kept in a state blob.
struct SmallNet {
  kyx::netdef::NetDef init, predict;
  SmallNet() {
    fill(init, "state", {1, 2, 3, 1}, std::vector<float>(6, 0.0f));
    fill(init, "w", {1, 2, 3, 1}, {1, 2, 3, 10, 20, 30});
    fill(init, "b", {1}, {0.5f});
    predict.add_external_input("input");
    predict.add_external_output("y");
    addArgInts(addOp(predict, "Slice", {"state"}, {"shifted"}), "starts", {0, 0, 1, 0});
    addArgInts(predict.mutable_op(0), "ends", {-1, -1, -1, -1});
    auto* cat = addOp(predict, "Concat", {"shifted", "input"}, {"state"});
    auto* axis = cat->add_arg();
    axis->set_name("axis");
    axis->set_i(2);
    addOp(predict, "Conv", {"state", "w", "b"}, {"conv"});
    auto* leaky = addOp(predict, "LeakyRelu", {"conv"}, {"conv"});
    auto* alpha = leaky->add_arg();
    alpha->set_name("alpha");
    alpha->set_f(0.1f);
    addOp(predict, "Sum", {"conv", "conv"}, {"y"});
  }
};

}  // namespace

TEST(Interpreter, RunsStreamingConvolutionsOverItsHistory) {
  SmallNet net;
  netdef::Interpreter interpreter(net.init, net.predict);
  const std::vector<std::vector<float>> inputs = {{1, 0}, {0, 1}, {-1, -1}};
  const std::vector<float> expected = {2 * (3 + 0.5f), 2 * (2 + 30 + 0.5f), 2 * (1 + 20 - 3 - 30 + 0.5f) * 0.1f};
  for (std::size_t t = 0; t < inputs.size(); ++t) {
    interpreter.bindInput(inputs[t].data(), std::vector<std::int64_t>{1, 2, 1, 1});
    interpreter.run();
    ASSERT_EQ(interpreter.output().size(), 1);
    EXPECT_FLOAT_EQ(interpreter.output().data()[0], expected[t]) << t;
  }
}

namespace {

// A history of the newest input steps, kernels over its newest two steps and its
// newest step, each with an activation in place, and their outputs concatenated
// along the channels: operators the interpreter joins. Apart, an extra reader of
// each joined blob (and between a convolution and its activation) keeps every
// operator on its own; the outputs must not differ.
kyx::netdef::NetDef historyNet(bool apart) {
  kyx::netdef::NetDef predict;
  predict.add_external_input("input");
  predict.add_external_output("y");
  const auto seen = [&](const char* blob) {
    if (apart) addOp(predict, "Sum", {blob}, {std::string(blob) + "_seen"});
  };
  auto* shift = addOp(predict, "Slice", {"state"}, {"shifted"});
  addArgInts(shift, "starts", {0, 0, 1, 0});
  addArgInts(shift, "ends", {-1, -1, -1, -1});
  seen("shifted");
  auto* cat = addOp(predict, "Concat", {"shifted", "input"}, {"state", "state_info"});
  auto* axis = cat->add_arg();
  axis->set_name("axis");
  axis->set_i(2);
  auto* newest = addOp(predict, "Slice", {"state"}, {"newest"});
  addArgInts(newest, "starts", {0, 0, -3, 0});
  addArgInts(newest, "ends", {-1, -1, -1, -1});
  seen("newest");
  addOp(predict, "Conv", {"newest", "w", "b"}, {"conv"});
  seen("conv");
  const auto leaky = [&](const char* blob) {
    auto* alpha = addOp(predict, "LeakyRelu", {blob}, {blob})->add_arg();
    alpha->set_name("alpha");
    alpha->set_f(0.1f);
  };
  leaky("conv");
  auto* last = addOp(predict, "Slice", {"state"}, {"last"});
  addArgInts(last, "starts", {0, 0, -2, 0});
  addArgInts(last, "ends", {-1, -1, -1, -1});
  addOp(predict, "Conv", {"last", "w1"}, {"conv1"});
  seen("conv1");
  leaky("conv1");
  auto* join = addOp(predict, "Concat", {"conv", "conv1"}, {"cat", "cat_info"});
  auto* channels = join->add_arg();
  channels->set_name("axis");
  channels->set_i(1);
  addOp(predict, "Sum", {"cat", "cat"}, {"y"});
  return predict;
}

}  // namespace

TEST(Interpreter, JoinedOperatorsGiveTheResultsOfSeparateOnes) {
  kyx::netdef::NetDef init;
  fill(init, "state", {1, 2, 3, 1}, std::vector<float>(6, 0.0f));
  fill(init, "w", {2, 2, 2, 1}, {0.5f, -1.25f, 2.0f, 0.75f, -0.3f, 1.1f, 0.6f, -2.2f});
  fill(init, "b", {2}, {0.1f, -0.2f});
  fill(init, "w1", {1, 2, 1, 1}, {-0.9f, 1.3f});
  netdef::Interpreter joined(init, historyNet(false));
  netdef::Interpreter apart(init, historyNet(true));
  // One new step per run keeps the history's length (over more runs than the
  // history holds values, so that the joined state update wraps around its
  // storage); two steps make it grow, which the joined state update hands back to
  // the separate operators.
  for (const std::int64_t steps : {1, 2}) {
    for (int t = 0; t < 15; ++t) {
      std::vector<float> input(static_cast<std::size_t>(2 * steps));
      for (std::size_t i = 0; i < input.size(); ++i) input[i] = std::sin(1.7f * static_cast<float>(t * 4 + i)) * 3.0f;
      for (netdef::Interpreter* interpreter : {&joined, &apart}) {
        interpreter->bindInput(input.data(), std::vector<std::int64_t>{1, 2, steps, 1});
        interpreter->run();
      }
      ASSERT_EQ(joined.output().dims, apart.output().dims);
      const std::vector<float> a(joined.output().data(), joined.output().data() + joined.output().size());
      const std::vector<float> b(apart.output().data(), apart.output().data() + apart.output().size());
      EXPECT_EQ(a, b) << steps << " steps, run " << t;
      if (steps == 1) {  // joined: the state moved in place and the kernel read it through the slice
        EXPECT_EQ(joined.find("shifted")->size(), 0);
        EXPECT_EQ(joined.find("newest")->size(), 0);
      }
      EXPECT_EQ(std::vector<float>(joined.find("cat_info")->data(), joined.find("cat_info")->data() + 2),
                std::vector<float>({2.0f, 1.0f}));
      EXPECT_EQ(joined.find("state")->dims, apart.find("state")->dims);
      EXPECT_EQ(std::vector<float>(joined.find("state_info")->data(), joined.find("state_info")->data() + 2),
                std::vector<float>(apart.find("state_info")->data(), apart.find("state_info")->data() + 2));
    }
  }
}

namespace {

// A streaming block over a 2-channel, 4-step history: a kernel over the newest
// two steps (bias, activation), one over the whole history (neither), their
// outputs concatenated along the channels and a 1 x 1 convolution with bias and
// activation over those. A variant changes one thing; apart, an extra reader of
// every blob an operator writes keeps each operator on its own.
enum class Block { kPlain, kOldestSteps, kPaddedKernel, kConcatReadTwice, kWeightsRewritten, kNoActivations };

struct BlockNet {
  kyx::netdef::NetDef init, predict;
};

BlockNet blockNet(Block variant, bool apart) {
  BlockNet n;
  fill(n.init, "state", {1, 2, 4, 1}, std::vector<float>(8, 0.0f));
  fill(n.init, "w2", {2, 2, 2, 1}, {0.5f, -1.25f, 2.0f, 0.75f, -0.3f, 1.1f, 0.6f, -2.2f});
  fill(n.init, "b2", {2}, {0.1f, -0.2f});
  fill(n.init, "w4", {1, 2, 4, 1}, {0.3f, -0.7f, 1.9f, 0.25f, -1.1f, 0.45f, 0.8f, -0.6f});
  fill(n.init, "wr", {2, 3, 1, 1}, {1.5f, -0.4f, 0.9f, -1.2f, 0.35f, 0.7f});
  fill(n.init, "br", {2}, {-0.05f, 0.15f});
  auto& p = n.predict;
  p.add_external_input("input");
  p.add_external_output("y");
  const auto leaky = [&](const char* blob) {
    if (variant == Block::kNoActivations) return;
    auto* alpha = addOp(p, "LeakyRelu", {blob}, {blob})->add_arg();
    alpha->set_name("alpha");
    alpha->set_f(0.1f);
  };
  const auto axis = [](kyx::netdef::OperatorDef* op, int value) {
    auto* a = op->add_arg();
    a->set_name("axis");
    a->set_i(value);
  };
  auto* shift = addOp(p, "Slice", {"state"}, {"shifted"});
  addArgInts(shift, "starts", {0, 0, 1, 0});
  addArgInts(shift, "ends", {-1, -1, -1, -1});
  axis(addOp(p, "Concat", {"shifted", "input"}, {"state", "state_info"}), 2);
  auto* window = addOp(p, "Slice", {"state"}, {"newest"});
  addArgInts(window, "starts", {0, 0, variant == Block::kOldestSteps ? 0 : -3, 0});
  addArgInts(window, "ends", {-1, -1, variant == Block::kOldestSteps ? 2 : -1, -1});
  auto* conv2 = addOp(p, "Conv", {"newest", "w2", "b2"}, {"conv2"});
  if (variant == Block::kPaddedKernel) {
    addArgInts(conv2, "pads", {1, 0, 1, 0});
    addArgInts(conv2, "strides", {3, 1});
  }
  leaky("conv2");
  addOp(p, "Conv", {"state", "w4"}, {"conv4"});
  axis(addOp(p, "Concat", {"conv2", "conv4"}, {"cat", "cat_info"}), 1);
  addOp(p, "Conv", {"cat", "wr", "br"}, {"y"});
  leaky("y");
  if (variant == Block::kConcatReadTwice) addOp(p, "Sum", {"cat"}, {"cat_seen"});
  if (variant == Block::kWeightsRewritten) addOp(p, "Sum", {"w4", "w4"}, {"w4"});
  if (apart) {
    const kyx::netdef::NetDef together = p;
    for (const auto& op : together.op()) {
      for (const auto& name : op.output()) addOp(p, "Sum", {name}, {name + "_seen"});
    }
  }
  return n;
}

std::vector<float> values(const netdef::Tensor& t) { return std::vector<float>(t.data(), t.data() + t.size()); }

}  // namespace

// A streaming block runs as one operator when its operators have that form, and
// as the operators one by one when a single thing differs: either way, over more
// runs than the history holds values (its storage wraps around), bit for bit the
// results of the operators run apart.
TEST(Interpreter, StreamingBlocksGiveTheResultsOfSeparateOperators) {
  struct Case {
    const char* what;
    Block variant;
    bool joined;  // as one operator, which leaves the blobs inside the block as its first run wrote them
  };
  const Case cases[] = {{"the block", Block::kPlain, true},
                        {"without activations", Block::kNoActivations, true},
                        {"a window of the oldest steps", Block::kOldestSteps, false},
                        {"a padded kernel", Block::kPaddedKernel, false},
                        {"the concatenation read outside", Block::kConcatReadTwice, false},
                        {"weights the network rewrites", Block::kWeightsRewritten, false}};
  for (const Case& c : cases) {
    const BlockNet one = blockNet(c.variant, false);
    const BlockNet apartNet = blockNet(c.variant, true);
    netdef::Interpreter joined(one.init, one.predict);
    netdef::Interpreter apart(apartNet.init, apartNet.predict);
    std::vector<float> firstCat;
    for (int t = 0; t < 30; ++t) {
      const std::vector<float> input = {std::sin(1.7f * static_cast<float>(t)) * 3.0f,
                                        std::cos(0.9f * static_cast<float>(t)) * 2.0f};
      for (netdef::Interpreter* interpreter : {&joined, &apart}) {
        interpreter->bindInput(input.data(), std::vector<std::int64_t>{1, 2, 1, 1});
        interpreter->run();
      }
      ASSERT_EQ(joined.output().dims, apart.output().dims) << c.what;
      EXPECT_EQ(values(joined.output()), values(apart.output())) << c.what << ", run " << t;
      EXPECT_EQ(values(*joined.find("state")), values(*apart.find("state"))) << c.what << ", run " << t;
      EXPECT_EQ(values(*joined.find("state_info")), values(*apart.find("state_info"))) << c.what;
      EXPECT_EQ(values(*joined.find("cat_info")), values(*apart.find("cat_info"))) << c.what;
      if (t == 0) firstCat = values(*joined.find("cat"));
      if (t > 0) {
        EXPECT_EQ(values(*joined.find("cat")) == firstCat, c.joined) << c.what << ", run " << t;
        EXPECT_NE(values(*apart.find("cat")), firstCat) << c.what << ", run " << t;
      }
    }
  }
}

// A convolution whose kernel spans the time axis, on the input or on a window of
// its newest steps, one to five outputs, with and without bias and activation: each
// output bit for bit what the matrix-vector product, the bias added to it and
// then the activation give.
TEST(Interpreter, ConvolutionsGiveTheProductThenBiasThenActivation) {
  struct Case {
    std::int64_t outputs, channels, kernel, steps;  // steps past the kernel: a window
    bool bias, leaky;
  };
  const Case cases[] = {{1, 3, 7, 7, true, true},  {1, 4, 9, 17, true, true}, {1, 5, 5, 5, false, true},
                        {1, 2, 3, 3, true, false}, {2, 4, 9, 12, true, true}, {5, 3, 7, 7, true, true},
                        {5, 3, 5, 9, false, false}, {5, 6, 1, 1, true, true}};
  using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  for (const Case& c : cases) {
    const std::int64_t patch = c.channels * c.kernel;
    std::vector<float> w(static_cast<std::size_t>(c.outputs * patch)), b(static_cast<std::size_t>(c.outputs));
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = std::sin(0.77f * static_cast<float>(i) + 0.3f) * 1.7f;
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::cos(1.3f * static_cast<float>(i)) * 0.4f;
    kyx::netdef::NetDef init, predict;
    fill(init, "w", {c.outputs, c.channels, c.kernel, 1}, w);
    fill(init, "b", {c.outputs}, b);
    predict.add_external_input("input");
    predict.add_external_output("y");
    const bool window = c.steps > c.kernel;
    if (window) {
      auto* slice = addOp(predict, "Slice", {"input"}, {"window"});
      addArgInts(slice, "starts", {0, 0, -c.kernel - 1, 0});
      addArgInts(slice, "ends", {-1, -1, -1, -1});
    }
    addOp(predict, "Conv", c.bias ? std::vector<std::string>{window ? "window" : "input", "w", "b"}
                                  : std::vector<std::string>{window ? "window" : "input", "w"},
          {"y"});
    if (c.leaky) {
      auto* alpha = addOp(predict, "LeakyRelu", {"y"}, {"y"})->add_arg();
      alpha->set_name("alpha");
      alpha->set_f(0.1f);
    }
    netdef::Interpreter interpreter(init, predict);
    std::vector<float> input(static_cast<std::size_t>(c.channels * c.steps));
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = std::sin(2.1f * static_cast<float>(i) + 0.5f) * 3.0f;
    interpreter.bindInput(input.data(), std::vector<std::int64_t>{1, c.channels, c.steps, 1});
    interpreter.run();
    Eigen::VectorXf x(patch);
    for (std::int64_t ch = 0; ch < c.channels; ++ch) {
      for (std::int64_t k = 0; k < c.kernel; ++k) x[ch * c.kernel + k] = input[ch * c.steps + c.steps - c.kernel + k];
    }
    Eigen::VectorXf expected(c.outputs);
    expected.noalias() = Eigen::Map<const RowMatrix>(w.data(), c.outputs, patch) * x;
    if (c.bias) expected += Eigen::Map<const Eigen::VectorXf>(b.data(), c.outputs);
    ASSERT_EQ(interpreter.output().size(), c.outputs);
    for (std::int64_t o = 0; o < c.outputs; ++o) {
      const float e = c.leaky && !(expected[o] >= 0.0f) ? 0.1f * expected[o] : expected[o];
      EXPECT_EQ(std::bit_cast<std::uint32_t>(interpreter.output().data()[o]), std::bit_cast<std::uint32_t>(e))
          << c.outputs << "x" << patch << (window ? " through a window" : "") << ", output " << o;
    }
  }
}

// Sum adds its inputs in their order, value by value, over whole groups of four
// values and the rest: where the order changes the result, the first's.
TEST(Interpreter, SumAddsItsInputsInTheirOrder) {
  const std::vector<float> a = {1e8f, 1.0f, -3.0f, 0.5f, 1e8f, -1e8f, 7.0f};
  const std::vector<float> b = {1.0f, 1e8f, 1e-8f, -0.5f, -1e8f, 1.0f, 1e8f};
  const std::vector<float> c = {-1e8f, -1e8f, 3.0f, 1e-9f, 1.0f, 1e8f, -1e8f};
  kyx::netdef::NetDef init, predict;
  fill(init, "b", {1, 7, 1, 1}, b);
  fill(init, "c", {1, 7, 1, 1}, c);
  predict.add_external_input("input");
  predict.add_external_output("y");
  addOp(predict, "Sum", {"input", "b", "c"}, {"y"});
  netdef::Interpreter interpreter(init, predict);
  interpreter.bindInput(a.data(), std::vector<std::int64_t>{1, 7, 1, 1});
  interpreter.run();
  ASSERT_EQ(interpreter.output().size(), 7);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const float expected = (a[i] + b[i]) + c[i];
    EXPECT_EQ(std::bit_cast<std::uint32_t>(interpreter.output().data()[i]), std::bit_cast<std::uint32_t>(expected)) << i;
  }
}

TEST(Interpreter, FailsRunsOnUnknownOperatorsMissingBlobsAndShapes) {
  struct Case {
    const char* what;
    void (*change)(SmallNet&);
    const char* text;
  };
  const Case cases[] = {
      {"unknown operator", [](SmallNet& n) { n.predict.mutable_op(4)->set_type("Softmax"); }, "unknown operator Softmax"},
      {"missing blob", [](SmallNet& n) { n.predict.mutable_op(2)->set_input(2, "nothing"); }, "missing blob nothing"},
      {"shape", [](SmallNet& n) { fill(n.init, "w", {1, 3, 2, 1}, std::vector<float>(6, 1.0f)); }, "Conv: weight channels do not fit the input"},
      {"dilation past the limit",  // its product with the kernel would wrap around
       [](SmallNet& n) {
         auto* a = n.predict.mutable_op(2)->add_arg();
         a->set_name("dilation_h");
         a->set_i(std::int64_t{1} << 62);
       },
       "Conv: bad stride, dilation or pad"},
  };
  for (const Case& c : cases) {
    SmallNet net;
    c.change(net);
    netdef::Interpreter interpreter(net.init, net.predict);
    const float input[2] = {1, 1};
    interpreter.bindInput(input, std::vector<std::int64_t>{1, 2, 1, 1});
    try {
      interpreter.run();
      ADD_FAILURE() << c.what;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), c.text) << c.what;
    }
  }
}

TEST(Interpreter, RefusesShapesPastItsLimits) {
  const std::int64_t limit = netdef::kMaxTensorElements;
  struct Case {
    const char* what;
    std::vector<std::vector<std::int64_t>> shapes;  // one ConstantFill each
    bool refused;
  };
  const Case cases[] = {
      {"a tensor at the limit", {{1, limit}}, false},
      {"one element past it", {{limit + 1}}, true},
      {"a dimension past it beside a zero", {{0, limit + 1}}, true},
      {"a product that wraps around", {{std::int64_t{1} << 32, std::int64_t{1} << 32}}, true},
      {"the workspace at its limit", {{limit}, {limit}, {limit}, {limit}}, false},
      {"one element past that", {{limit}, {limit}, {limit}, {limit}, {1}}, true},
  };
  for (const Case& c : cases) {
    kyx::netdef::NetDef init, predict;
    for (std::size_t k = 0; k < c.shapes.size(); ++k) {
      addArgInts(addOp(init, "ConstantFill", {}, {"blob" + std::to_string(k)}), "shape", c.shapes[k]);
    }
    predict.add_external_input("input");
    predict.add_external_output("input");
    if (c.refused) {
      EXPECT_THROW((netdef::Interpreter{init, predict}), std::runtime_error) << c.what;
    } else {
      EXPECT_NO_THROW((netdef::Interpreter{init, predict})) << c.what;
    }
  }
}

TEST(Interpreter, BlobsNothingWroteHoldNoValues) {
  // Sum names a second output that it never writes; a LeakyRelu reads that.
  kyx::netdef::NetDef init, predict;
  predict.add_external_input("input");
  predict.add_external_output("activated");
  addOp(predict, "Sum", {"input"}, {"sum", "unwritten"});
  addOp(predict, "LeakyRelu", {"unwritten"}, {"activated"});
  netdef::Interpreter interpreter(init, predict);
  const float input[2] = {1, 2};
  interpreter.bindInput(input, std::vector<std::int64_t>{1, 2, 1, 1});
  interpreter.run();
  EXPECT_EQ(interpreter.output().size(), 0);
}

TEST(Caffe2PredictorFactory, ReportsUnparsableNetworks) {
  Caffe2PredictorFactory factory;
  const NetDefBuffers builtin = builtinVisemeNetwork();
  NetDefBuffers cut = builtin;
  cut.predictSize = builtin.predictSize / 2;
  try {
    factory.createFromBuffers(cut);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Can't parse predictNet!");
  }
  cut = builtin;
  cut.initSize = 7;
  EXPECT_THROW(factory.createFromBuffers(cut), std::runtime_error);

  testkit::TempDir dir;
  kyx::netdef::PlanDef plan;
  plan.add_network()->set_name("only");
  const std::string path = (dir.path() / "one.pb").string();
  std::ofstream(path, std::ios::binary) << plan.SerializeAsString();
  try {
    factory.createFromCombinedFile(path);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Malformed combined network in " + path);
  }
  testing::internal::CaptureStderr();
  EXPECT_THROW(factory.createFromFiles((dir.path() / "none.pb").string(), path), std::runtime_error);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::StartsWith("Error loading Caffe-2 model\n"));
}

TEST(Caffe2Predictor, FailedRunsGiveAnEmptyResult) {
  SmallNet net;
  net.predict.mutable_op(4)->set_type("Softmax");
  Caffe2Predictor predictor(net.init, net.predict);
  predictor.setInputShape(2, 1);
  const float input[2] = {1, 1};
  testing::internal::CaptureStderr();
  EXPECT_TRUE(predictor.run(input, 1).empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error while predicting with the Caffe-2 model. Please check the configuration\nunknown operator Softmax\n");
}

TEST(BuiltinNetworks, RunWithHistoryAndNoLookAhead) {
  Caffe2PredictorFactory factory;
  struct Case {
    NetDefBuffers buffers;
    const BuiltinNormalisation& table;
    int dim;
    int outputs;
    int history;
    int states;
  };
  for (const Case& c : {Case{builtinVisemeNetwork(), builtinVisemeNormalisation(), 40, 47, 9, 5},
                        Case{builtinLaughterNetwork(), builtinLaughterNormalisation(), 32, 1, 17, 7}}) {
    EXPECT_EQ(c.table.mean.size(), static_cast<std::size_t>(c.dim));
    EXPECT_EQ(c.table.std.size(), static_cast<std::size_t>(c.dim));
    auto predictor = factory.createFromBuffers(c.buffers);
    auto* caffe2 = dynamic_cast<Caffe2Predictor*>(predictor.get());
    ASSERT_NE(caffe2, nullptr);
    for (int k = 0; k < c.states; ++k) {
      const auto* state = caffe2->interpreter().find("intermediate_activations." + std::to_string(k));
      ASSERT_NE(state, nullptr) << k;
      EXPECT_EQ(state->dims[2], c.history);
    }
    EXPECT_EQ(predictor->getNetArgument("LookAhead", 0.0f), 0.0f);
    predictor->setInputShape(c.dim, 1);
    std::vector<float> input(c.dim);
    for (int i = 0; i < c.dim; ++i) input[i] = std::sin(0.5f * i);
    const auto first = predictor->run(input.data(), c.outputs);
    const auto second = predictor->run(input.data(), c.outputs);
    ASSERT_EQ(first.size(), static_cast<std::size_t>(c.outputs));
    EXPECT_NE(first, second);  // the history advanced
  }
}

// Each built-in network as the interpreter joins its operators, and with one more
// reader of every blob its operators write, which keeps each operator on its own:
// over many runs of changing input (more than any history holds values) the
// outputs must not differ. Joined, each streaming block runs as one operator,
// which leaves the blobs inside it as its first run wrote them.
TEST(BuiltinNetworks, JoinedOperatorsGiveTheResultsOfSeparateOnes) {
  for (const NetDefBuffers& buffers : {builtinVisemeNetwork(), builtinLaughterNetwork()}) {
    kyx::netdef::NetDef init, predict;
    ASSERT_TRUE(init.ParseFromArray(buffers.initData, static_cast<int>(buffers.initSize)));
    ASSERT_TRUE(predict.ParseFromArray(buffers.predictData, static_cast<int>(buffers.predictSize)));
    kyx::netdef::NetDef apartPredict = predict;
    for (const auto& op : predict.op()) {
      for (const auto& name : op.output()) addOp(apartPredict, "Sum", {name}, {name + "_seen"});
    }
    netdef::Interpreter joined(init, predict);
    netdef::Interpreter apart(init, apartPredict);
    const std::int64_t dim = joined.find(predict.external_input(0))->dims[1];
    std::vector<float> input(static_cast<std::size_t>(dim));
    std::vector<float> firstConcat;
    for (int t = 0; t < 1200; ++t) {
      for (std::size_t i = 0; i < input.size(); ++i) input[i] = 2.0f * std::sin(0.37f * static_cast<float>(t * dim) + i);
      for (netdef::Interpreter* interpreter : {&joined, &apart}) {
        interpreter->bindInput(input.data(), std::vector<std::int64_t>{1, dim, 1, 1});
        interpreter->run();
      }
      const std::vector<float> a(joined.output().data(), joined.output().data() + joined.output().size());
      const std::vector<float> b(apart.output().data(), apart.output().data() + apart.output().size());
      ASSERT_EQ(a, b) << predict.name() << " run " << t;
      const netdef::Tensor& concat = *joined.find("block_0_concat");
      if (t == 0) firstConcat.assign(concat.data(), concat.data() + concat.size());
      if (t == 1) {
        EXPECT_EQ(std::vector<float>(concat.data(), concat.data() + concat.size()), firstConcat);
      }
    }
  }
}
