// Lip-sync cost per 512-sample block at 48 kHz (10.7 ms of audio) through each
// provider, reported as the fraction of real time ("realtime") with the worst blocks
// (p99_wall_us, p99_cpu_us), and the network interpreter against the same convolutions
// as plain Eigen matrix-vector products.
#include <benchmark/benchmark.h>

#include <Eigen/Core>
#include <cmath>
#include <vector>

#include "lipsync/builtin_networks.h"
#include "lipsync/lip_sync_context.h"
#include "lipsync/netdef/interpreter.h"
#include "lipsync/predictor.h"
#include "testkit/iteration_times.h"

namespace {

// 512 samples at 48000 Hz last 10.67 ms, the time one block may take before processing falls
// behind the audio.
constexpr int kRate = 48000;
constexpr int kBlock = 512;

// A voice-like test tone: a 120 Hz fundamental with harmonics up to the 11th at 1320 Hz, each
// weaker by 1/h, swelling and fading four times a second. The harmonic weights sum to about 3.02,
// so the factor 0.1 keeps the peak below 0.31.
std::vector<float> speechLike(std::size_t n) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = 0.5 + 0.5 * std::sin(2 * 3.14159265 * 4 * t);
    double v = 0.0;
    for (int h = 1; h < 12; ++h) v += std::sin(2 * 3.14159265 * 120 * h * t) / h;
    s[i] = static_cast<float>(0.1 * envelope * v);
  }
  return s;
}

// Shared by the three providers through their base class; the context must already be initialised
// with kRate and kBlock.
void runContext(benchmark::State& state, kyxLipSyncContextBase& context) {
  const std::vector<float> audio = speechLike(kRate * 4);
  std::vector<float> visemes(kLipSyncVisemes);
  kyxLipSyncFrame frame;
  // The frame only points at the vector, which therefore has to outlive the timed calls.
  frame.visemes = visemes.data();
  frame.visemesLength = kLipSyncVisemes;
  std::size_t at = 0;
  const auto block = [&] {
    // Four seconds are exactly 375 blocks, so no samples are left over. The envelope and each
    // harmonic complete whole cycles in that time, so the jump back to the start makes no click.
    if (at + kBlock > audio.size()) at = 0;
    context.processFrame(audio.data() + at, kBlock, kyxLipSyncAudioDataType_F32_Mono, frame);
    at += kBlock;
    benchmark::DoNotOptimize(visemes.data());
  };
  testkit::timeIterations(state, block);
  // The rate flag multiplies by the iterations and divides by the elapsed time, and the invert
  // flag turns that over. The result is time spent per second of audio: 0.107 ms per block reads
  // as 0.01.
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(kBlock) / kRate,
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ClassicBlock(benchmark::State& state) {
  kyxLipSyncContextMain context;
  context.Init(kRate, kBlock, nullptr);
  runContext(state, context);
}
BENCHMARK(ClassicBlock);

// The same context class as the laughter benchmark below, built with false, so the difference
// between the two is the cost of adding laughter.
void NetworkBlock(benchmark::State& state) {
  kyxLipSyncContextOther context(false);
  context.Init(kRate, kBlock, nullptr);
  runContext(state, context);
}
BENCHMARK(NetworkBlock);

void NetworkWithLaughterBlock(benchmark::State& state) {
  kyxLipSyncContextOther context(true);
  context.Init(kRate, kBlock, nullptr);
  runContext(state, context);
}
BENCHMARK(NetworkWithLaughterBlock);

// 0 picks the viseme network and other values the laughter network, matching the benchmark
// argument.
LipSync::NetDefBuffers network(int which) {
  return which == 0 ? LipSync::builtinVisemeNetwork() : LipSync::builtinLaughterNetwork();
}

// One run of a built-in predict network through the interpreter.
void InterpreterRun(benchmark::State& state) {
  LipSync::Caffe2PredictorFactory factory;
  auto predictor = factory.createFromBuffers(network(static_cast<int>(state.range(0))));
  // Input and output sizes belong to the chosen network: 40 in and 47 out for visemes, 32 in and 1
  // out for laughter. They must change together with network().
  const int dim = state.range(0) == 0 ? 40 : 32;
  predictor->setInputShape(dim, 1);
  std::vector<float> input(dim, 0.1f);
  const int outputs = state.range(0) == 0 ? 47 : 1;
  for (auto _ : state) benchmark::DoNotOptimize(predictor->run(input.data(), outputs));
}
BENCHMARK(InterpreterRun)->Arg(0)->Arg(1)->ArgNames({"laughter"});

// The same network's convolutions, each as one Eigen matrix-vector product.
void EigenConvolutions(benchmark::State& state) {
  LipSync::Caffe2PredictorFactory factory;
  auto predictor = factory.createFromBuffers(network(static_cast<int>(state.range(0))));
  // The cast to a reference throws if the factory returns another predictor type, so a wrong type
  // can't go unnoticed.
  const auto& interpreter = dynamic_cast<LipSync::Caffe2Predictor&>(*predictor).interpreter();
  using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  std::vector<RowMatrix> weights;
  std::vector<Eigen::VectorXf> inputs, outputs;
  for (const auto& op : interpreter.predictNet().op()) {
    if (op.type() != "Conv") continue;
    // Input 1 of a Conv operator is its weight blob; input 0 is the data.
    const auto* w = interpreter.find(op.input(1));
    // The first dimension counts the outputs and the rest are flattened: a 64 x 40 x 3 weight
    // would become 64 rows of 120 columns.
    const Eigen::Index rows = w->dims[0], cols = w->size() / w->dims[0];
    weights.emplace_back(Eigen::Map<const RowMatrix>(w->data(), rows, cols));
    inputs.push_back(Eigen::VectorXf::Constant(cols, 0.1f));
    outputs.push_back(Eigen::VectorXf(rows));
  }
  for (auto _ : state) {
    // Each product uses its own constant input instead of the previous output, so this measures
    // the bare multiplications, without bias or activations. noalias spares a temporary, as the
    // output never overlaps the operands.
    for (std::size_t i = 0; i < weights.size(); ++i) outputs[i].noalias() = weights[i] * inputs[i];
    benchmark::DoNotOptimize(outputs.back().data());
  }
}
BENCHMARK(EigenConvolutions)->Arg(0)->Arg(1)->ArgNames({"laughter"});

}  // namespace
