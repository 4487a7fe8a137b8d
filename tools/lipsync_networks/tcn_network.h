#pragma once
// The structure of the streaming temporal-convolution networks: state blobs that
// keep each block's input history, blocks of parallel convolutions over the
// newest frames, a summed causal path, a final block and two 1 x 1 layers.

#include <string>
#include <vector>

#include "net_builder.h"

namespace lipsync_networks {

struct TcnShape {
  int inputDim;
  int channels;  // of every block output
  int frames;    // history of every state blob
  std::vector<int> kernels;
  int numberedBlocks;
  int penultimate;
  int classes;
};

struct BlockWeights {
  std::vector<ConvWeights> branches;  // one per kernel, in kernel order
  ConvWeights reduce;                 // 1 x 1, channels x the branches' outputs
};

struct TcnWeights {
  std::vector<BlockWeights> numbered;
  BlockWeights final;
  ConvWeights penultimate;
  ConvWeights classifier;
};

inline constexpr float kLeakyAlpha = 0.1f;
// leaky(x) - leaky(-x) = (1 + alpha) x and leaky(x) + leaky(-x) = (1 - alpha) |x|.
inline constexpr float kPairDifference = 1.0f + kLeakyAlpha;
inline constexpr float kPairSum = 1.0f - kLeakyAlpha;

// A block that outputs nothing: one silent channel per branch.
BlockWeights silentBlock(const TcnShape& shape, int inputs);

NetBuilder buildTcn(const std::string& name, const TcnShape& shape, const TcnWeights& weights);

}  // namespace lipsync_networks
