#pragma once
// The operators the lip-sync networks use, by their type names, with their
// argument names and meanings, each prepared once per network.

#include <memory>
#include <string>
#include <vector>

#include "lipsync/netdef/interpreter.h"

namespace LipSync::netdef {

// An operator's blobs, resolved in the workspace.
struct Blobs {
  std::vector<const Tensor*> inputs;
  std::vector<Tensor*> outputs;
};

// An operator with its blobs resolved and its arguments read, so that a run only
// checks shapes and computes.
class Operator {
 public:
  virtual ~Operator() = default;
  // Throws std::runtime_error when the blobs do not fit.
  virtual void run() = 0;
  // Applies a LeakyRelu to the output as it is written, in place of a LeakyRelu
  // operator that rewrites the output; false when this operator cannot.
  virtual bool absorbLeakyRelu(float alpha) {
    (void)alpha;
    return false;
  }
};

using OperatorMaker = std::unique_ptr<Operator> (*)(const kyx::netdef::OperatorDef& def, Blobs blobs);

// The registry, set up once per process; null for an unknown type.
OperatorMaker findOperator(const std::string& type);

// An operator that fails every run with the text.
std::unique_ptr<Operator> failingOperator(std::string text);

// A Slice that drops a blob's oldest steps along one axis, joined with the Concat
// that appends the newest steps and writes the blob back: the blob shifts in place
// when the shapes allow, else the two operators run as they are. Null when the
// two operators do not have that form.
std::unique_ptr<Operator> shiftAppend(const kyx::netdef::OperatorDef& slice, Blobs sliceBlobs,
                                      const kyx::netdef::OperatorDef& concat, Blobs concatBlobs);

// A Slice whose one reader is the Conv after it, joined with that Conv: the
// convolution reads the sliced blob in place when the shapes allow, else the two
// operators run as they are. Null when the two operators do not have that form.
std::unique_ptr<Operator> windowConv(const kyx::netdef::OperatorDef& slice, Blobs sliceBlobs,
                                     const kyx::netdef::OperatorDef& conv, Blobs convBlobs);

// Conv, in its own file.
std::unique_ptr<Operator> makeConv(const kyx::netdef::OperatorDef& def, Blobs blobs);

}  // namespace LipSync::netdef
