#pragma once
// A block of a streaming network as one operator: the history update (a Slice
// dropping the oldest steps and the Concat along time that appends the newest
// and writes the history back), convolutions over the history's newest steps
// (each a Slice and a Conv, or a Conv over the whole history) with an optional
// LeakyRelu in place, their Concat along the channels, and the Conv over that
// with an optional LeakyRelu in place.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lipsync/netdef/operators.h"

namespace LipSync::netdef {

using BlobCounts = std::unordered_map<std::string, int>;

// A block's operators in the network.
struct BlockDefs {
  struct Branch {
    const kyx::netdef::OperatorDef* window = nullptr;  // the Slice it reads, or none: the whole history
    const kyx::netdef::OperatorDef* conv = nullptr;
    const kyx::netdef::OperatorDef* leaky = nullptr;
  };
  const kyx::netdef::OperatorDef* shiftSlice = nullptr;
  const kyx::netdef::OperatorDef* shift = nullptr;  // the Concat writing the history back
  std::vector<Branch> branches;
  const kyx::netdef::OperatorDef* concat = nullptr;
  const kyx::netdef::OperatorDef* reduce = nullptr;
  const kyx::netdef::OperatorDef* leaky = nullptr;
  std::size_t count = 0;  // of the network's operators from the shift on
};

// What the checks need to know of a network's blobs.
struct NetBlobs {
  const BlobCounts& readers;  // the network's outputs counted as readers
  const BlobCounts& writers;
  const std::unordered_set<std::string>& known;  // written before the block
  const std::string& input;                      // the blob bound to the caller's buffer
};

// The block whose history update is the Concat at net.op(at) with the Slice
// before it, when the operators from there have that form: only the block reads
// what its Slices, convolutions and Concats write, nothing outside it writes
// those or the history, and nothing in the network writes the weights.
std::optional<BlockDefs> matchStreamingBlock(const kyx::netdef::NetDef& net, std::size_t at,
                                             const kyx::netdef::OperatorDef& shiftSlice, const NetBlobs& blobs);

// The block as one operator: while the shapes stay as an earlier run left them
// (one sample, the same new steps on every run), it computes over the history in
// place with what that run checked; else its operators run one by one.
std::unique_ptr<Operator> streamingBlock(const BlockDefs& defs, const std::function<Tensor&(const std::string&)>& blob);

}  // namespace LipSync::netdef
