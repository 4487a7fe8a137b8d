#pragma once
// The operators the lip-sync networks use, by their type names, with their
// argument names and meanings, each prepared once per network.

#include <memory>
#include <span>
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
  // Runs with the output written to dst, which holds a blob of the dims, in
  // place of the output blob; false when this operator cannot or the output's
  // shape differs (then the output blob is written).
  virtual bool runInto(float* dst, std::span<const std::int64_t> dims) {
    (void)dst;
    (void)dims;
    return false;
  }
};

using OperatorMaker = std::unique_ptr<Operator> (*)(const kyx::netdef::OperatorDef& def, Blobs blobs);

// Whether an operator is a LeakyRelu that rewrites its input.
bool isInPlaceLeakyRelu(const kyx::netdef::OperatorDef& op);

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

// Convolutions whose one reader is the Concat along the channels after them,
// joined with it: for one sample each writes its channels straight into the
// concatenated blob, else they run and the Concat joins their outputs. The
// convolutions run where the Concat stood.
std::unique_ptr<Operator> convsIntoConcat(std::vector<std::unique_ptr<Operator>> convs,
                                          const kyx::netdef::OperatorDef& concat, Blobs concatBlobs);

// Conv, in its own file.
std::unique_ptr<Operator> makeConv(const kyx::netdef::OperatorDef& def, Blobs blobs);

// Whether a Conv's arguments ask for NCHW, one group, no padding and no dilation
// along time: then a kernel as tall as its 1-wide input reads each channel's
// column whole, whatever the strides.
bool readsColumnsWhole(const kyx::netdef::OperatorDef& conv);

}  // namespace LipSync::netdef
