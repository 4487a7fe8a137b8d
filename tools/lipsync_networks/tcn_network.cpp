/*
 * Lays out a network that takes one input frame per run and keeps earlier frames in state blobs.
 * Each run drops a state's oldest frame and appends the newest value before a block reads it. The
 * numbered blocks form a chain, their outputs are summed, and that sum passes through its own
 * state, the final block and two convolutions to clfs.
 */
#include "tcn_network.h"

namespace lipsync_networks {

namespace {

std::string state(int k) { return "intermediate_activations." + std::to_string(k); }

void block(NetBuilder& net, const TcnShape& shape, const std::string& in, const std::string& out,
           const BlockWeights& w) {
  std::vector<std::string> branches;
  for (std::size_t i = 0; i < shape.kernels.size(); ++i) {
    const int k = shape.kernels[i];
    std::string source = in;
    // The newest k frames are cut out, so with 9 frames a kernel of 5 reads frames 4 to 8. A
    // kernel as long as the state reads it whole.
    if (k < shape.frames) {
      source = out + "_newest" + std::to_string(k);
      net.sliceTime(in, source, shape.frames - k, -1);
    }
    const std::string branch = out + "_conv" + std::to_string(k);
    net.conv(source, branch, w.branches[i]);
    net.leakyRelu(branch, branch, kLeakyAlpha);
    branches.push_back(branch);
  }
  net.concat(branches, out + "_concat", 1);
  net.conv(out + "_concat", out, w.reduce);
  net.leakyRelu(out, out, kLeakyAlpha);
}

}  // namespace

BlockWeights silentBlock(const TcnShape& shape, int inputs) {
  // The reduction takes one input per kernel because each branch here has a single output channel.
  BlockWeights w{{}, ConvWeights(shape.channels, static_cast<int>(shape.kernels.size()), 1)};
  for (int k : shape.kernels) w.branches.emplace_back(1, inputs, k);
  return w;
}

NetBuilder buildTcn(const std::string& name, const TcnShape& shape, const TcnWeights& weights) {
  NetBuilder net(name);
  // With 3 numbered blocks there are 5 states: 0 holds inputs, 1 to 3 hold block outputs and 4
  // holds the sum.
  const int states = shape.numberedBlocks + 2;
  net.constantFill("input", {1, shape.inputDim, 1, 1}, 0.0f);
  net.constantFill(state(0), {1, shape.inputDim, shape.frames, 1}, 0.0f);
  for (int k = 1; k < states; ++k) {
    net.givenTensor(state(k), {1, shape.channels, shape.frames, 1},
                    std::vector<float>(static_cast<std::size_t>(shape.channels) * shape.frames, 0.0f));
  }
  auto& predict = net.predict();
  predict.add_external_input("input");
  predict.add_external_output("clfs");

  // The shifted copies must come before the concatenations, which write back to the same state
  // names.
  for (int k = 0; k < states; ++k) net.sliceTime(state(k), state(k) + "_shifted", 1, -1);
  std::vector<std::string> outputs;
  std::string previous = "input";
  for (int k = 0; k <= shape.numberedBlocks; ++k) {
    net.concat({state(k) + "_shifted", previous}, state(k), 2);
    if (k == shape.numberedBlocks) break;  // the state after the last block is kept, not read
    const std::string out = "block_" + std::to_string(k);
    block(net, shape, state(k), out, weights.numbered[static_cast<std::size_t>(k)]);
    outputs.push_back(out);
    previous = out;
  }
  net.sum(outputs, "casual");
  net.concat({state(states - 1) + "_shifted", "casual"}, state(states - 1), 2);
  block(net, shape, state(states - 1), "block_final", weights.final);
  net.sum({"block_final"}, "acausal");
  net.conv("acausal", "penultimate", weights.penultimate);
  net.leakyRelu("penultimate", "penultimate", kLeakyAlpha);
  net.conv("penultimate", "clfs", weights.classifier);
  return net;
}

}  // namespace lipsync_networks
