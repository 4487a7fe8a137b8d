/*
 * Finds a run of operators that shifts a history by new steps, applies convolutions to its newest
 * steps, joins their channels and reduces them with one more convolution, and turns that run into
 * a single operator. matchStreamingBlock() recognises the form from names and arguments alone;
 * streamingBlock() builds the operator from the match. Shapes are known only at run time, so the
 * first run executes the plain operators and then learns whether the following runs can compute in
 * place. A change of the history's or the new steps' shape leads back to the plain operators and
 * to learning again.
 */
#include "lipsync/netdef/streaming_block.h"

#include <algorithm>
#include <array>

#include "lipsync/netdef/arguments.h"
#include "lipsync/netdef/blob_operator.h"
#include "lipsync/netdef/slice_operator.h"

namespace LipSync::netdef {

namespace {

using Def = kyx::netdef::OperatorDef;

int countOf(const BlobCounts& counts, const std::string& name) {
  const auto it = counts.find(name);
  return it == counts.end() ? 0 : it->second;
}

// The weights and an optional bias follow the source, hence two or three inputs.
bool isConvOf(const Def* op, const std::string& source) {
  return op != nullptr && op->type() == "Conv" && op->input_size() >= 2 && op->input_size() <= 3 &&
         op->output_size() == 1 && op->input(0) == source && readsColumnsWhole(*op);
}

const Def* leakyOf(const Def* op, const std::string& blob) {
  return op != nullptr && isInPlaceLeakyRelu(*op) && op->input(0) == blob ? op : nullptr;
}

// The blobs the block writes must be distinct, each written only there (twice
// with an activation in place) and none the caller's; the blobs it only reads
// must be none of those, known, and the weights written by no operator.
bool blobsFit(const BlockDefs& d, const NetBlobs& blobs) {
  std::vector<std::pair<const std::string*, int>> written;
  std::vector<const std::string*> weights;
  const auto conv = [&](const Def& op, const Def* leaky) {
    // An activation in place writes the convolution's output a second time, so two writers are
    // expected then.
    written.emplace_back(&op.output(0), leaky != nullptr ? 2 : 1);
    for (int k = 1; k < op.input_size(); ++k) weights.push_back(&op.input(k));
  };
  for (const Def* op : {d.shiftSlice, d.shift, d.concat}) {
    for (const auto& name : op->output()) written.emplace_back(&name, 1);
  }
  for (const auto& b : d.branches) {
    if (b.window != nullptr) written.emplace_back(&b.window->output(0), 1);
    conv(*b.conv, b.leaky);
  }
  conv(*d.reduce, d.leaky);
  std::unordered_set<std::string> names;
  for (const auto& [name, times] : written) {
    // The insert fails for a name listed twice, which refuses blocks where two operators share an
    // output. Afterwards names holds what the block writes, for the tests below.
    if (!names.insert(*name).second || countOf(blobs.writers, *name) != times || *name == blobs.input) return false;
  }
  const std::string& newest = d.shift->input(1);
  if (names.contains(newest)) return false;
  for (const std::string* name : weights) {
    if (names.contains(*name) || !blobs.known.contains(*name) || countOf(blobs.writers, *name) != 0 ||
        *name == blobs.input) {
      return false;
    }
  }
  // What the Slices, the convolutions and the Concat along the channels write,
  // only the block reads.
  if (countOf(blobs.readers, d.shiftSlice->output(0)) != 1 || countOf(blobs.readers, d.concat->output(0)) != 1) {
    return false;
  }
  for (const auto& b : d.branches) {
    if (b.window != nullptr && countOf(blobs.readers, b.window->output(0)) != 1) return false;
    // An activation in place also reads the convolution's output, so with one there are two
    // readers: the activation and the Concat.
    if (countOf(blobs.readers, b.conv->output(0)) != (b.leaky != nullptr ? 2 : 1)) return false;
  }
  return true;
}

// A convolution whose kernel covers its whole input, so that each output is one weighted sum over
// the patch, plus bias and activation where present.
struct Projection {
  const Tensor* weights = nullptr;
  const Tensor* bias = nullptr;
  bool leaky = false;
  float alpha = 0.0f;  // of the activation
  std::int64_t outputs = 0;

  // Takes what a run checked: the weights of outputs x channels x steps x 1.
  bool fits(std::int64_t channels, std::int64_t steps) {
    const auto& w = weights->dims;
    if (w.size() != 4 || w[0] < 1 || w[1] != channels || w[2] != steps || w[3] != 1) return false;
    if (bias != nullptr && bias->size() != w[0]) return false;
    // Kept for run(), which relies on an earlier fits() that returned true.
    outputs = w[0];
    return true;
  }
  void run(const float* patch, std::int64_t size, float* y) const {
    const float* b = bias != nullptr ? bias->data() : nullptr;
    // size is channels x steps, the weights per output. A null alpha stands for no activation.
    projectPatch(weights->data(), patch, size, b, outputs, leaky ? &alpha : nullptr, y);
  }
};

class StreamingBlock final : public Operator {
 public:
  struct Branch {
    const SliceOperator* window;
    Projection projection;
    std::int64_t steps = 0;
    // The window's newest steps of each channel, one row a channel, kept up to
    // date with the history: the branch's patch.
    Tensor newest;
  };

  StreamingBlock(std::vector<std::unique_ptr<Operator>> apart, const SliceOperator& shiftSlice, Tensor& history,
                 const Tensor& newest, std::vector<Branch> branches, Projection reduce, Tensor& out)
      : apart_(std::move(apart)), shiftSlice_(shiftSlice), history_(history), newest_(newest),
        branches_(std::move(branches)), reduce_(reduce), out_(out) {}

  void run() override {
    // Only shapes are compared, not values: the branches' own rows stay right because no operator
    // outside the block writes the history, which blobsFit makes sure of.
    if (ready_ && sameSizes(history_.dims, historyDims_) && sameSizes(newest_.dims, newestDims_)) {
      runInPlace();
      return;
    }
    // Cleared before the operators run, so if one throws, or learn() turns the shapes down, the
    // next run takes the plain way again.
    ready_ = false;
    // The shape is copied because the operators below rewrite the history; learning makes sense
    // only if it came out with the shape it had.
    std::array<std::int64_t, 4> before = {};
    const bool fourAxes = history_.dims.size() == before.size();
    if (fourAxes) std::copy(history_.dims.begin(), history_.dims.end(), before.begin());
    for (const auto& op : apart_) op->run();
    if (fourAxes && sameSizes(before, history_.dims)) learn();
  }

 private:
  // The intermediate blobs are left unwritten, which is allowed because only the block reads them.
  // The Concats' optional size outputs depend on shapes alone, so the values from the plain run
  // still hold.
  void runInPlace() {
    const std::int64_t channels = historyDims_[1], frames = historyDims_[2], steps = newestDims_[2];
    const float* newest = newest_.data();
    // Each history moves back by the new steps; the tail of each channel's row,
    // which took the head of the next, then takes the newest.
    const auto shift = [&](Tensor& rows, std::int64_t run) {
      // With 2 channels, rows of 4 and one new step, the start moves by 1 and the new values go to
      // positions 3 and 7. The run must be at least steps long, or the write would begin before
      // the row.
      float* values = rows.advance(steps);
      copyRows(newest, steps, steps, channels, values + run - steps, run);
      return values;
    };
    const float* history = shift(history_, frames);
    float* joined = joined_.data();
    for (Branch& b : branches_) {
      // A branch over the full history reads it directly, after its shift above; a shorter one
      // shifts its own packed rows, since its steps are not contiguous in the history.
      const float* patch = b.steps == frames ? history : shift(b.newest, b.steps);
      b.projection.run(patch, channels * b.steps, joined);
      // Branch outputs follow each other in the order of the Concat's inputs, which the match has
      // checked, so this equals the joined channels.
      joined += b.projection.outputs;
    }
    reduce_.run(joined_.data(), static_cast<std::int64_t>(joined_.size()), out_.mutableData());
  }

  // After the operators ran apart on a history whose shape stayed: what the next
  // runs need to compute in place, when the shapes allow.
  void learn() {
    const auto& h = history_.dims;
    const auto& n = newest_.dims;
    // One sample of width 1 makes the history plain rows, one per channel, which the row copies
    // rely on.
    if (h.size() != 4 || h[0] != 1 || h[3] != 1 || n.size() != 4 || n[0] != 1 || n[1] != h[1] || n[2] < 1 ||
        n[3] != 1) {
      return;
    }
    const std::int64_t channels = h[1], frames = h[2];
    // Whether a slice keeps the history's newest steps, every channel whole.
    const auto newestSteps = [&](const SliceBox& b, std::int64_t steps) {
      return b.rank == 4 && b.starts[0] == 0 && b.shape[0] == 1 && b.starts[1] == 0 && b.shape[1] == channels &&
             b.starts[2] == frames - steps && b.shape[2] == steps && b.starts[3] == 0 && b.shape[3] == 1;
    };
    // The shift must drop as many steps as arrive: with 10 frames and 2 new steps, the Slice has
    // to start at 2 and keep 8.
    if (!newestSteps(shiftSlice_.box(history_), frames - n[2])) return;
    std::int64_t joined = 0;
    for (Branch& b : branches_) {
      // The kernel's height sets the branch's step count. Weights of another rank give 0 here and
      // are refused by fits().
      b.steps = b.projection.weights->dims.size() == 4 ? b.projection.weights->dims[2] : 0;
      if (!b.projection.fits(channels, b.steps)) return;
      // The window must hold exactly the newest steps the kernel covers; without a window the
      // kernel must span the full history. Either way the branch yields a single step.
      if (b.window != nullptr ? !newestSteps(b.window->box(history_), b.steps) : b.steps != frames) return;
      // A branch shorter than the new steps cannot be updated by a shift, as the new values would
      // not fit in its row.
      if (b.steps < n[2]) return;
      joined += b.projection.outputs;
    }
    // The reduction sees one step with the branches' outputs as channels, and its output must
    // already have the matching shape, because runInPlace() does not reshape it.
    if (!reduce_.fits(joined, 1) || !sameSizes(out_.dims, std::array<std::int64_t, 4>{1, reduce_.outputs, 1, 1})) {
      return;
    }
    for (Branch& b : branches_) {
      if (b.steps == frames) continue;
      b.newest.reshape({channels, b.steps});
      // The operators have just shifted the history, so its row ends are current. With 10 frames
      // and 4 steps, each channel is copied from position 6 of its row.
      copyRows(history_.data() + frames - b.steps, frames, b.steps, channels, b.newest.mutableData());
    }
    joined_.resize(static_cast<std::size_t>(joined));
    std::copy(h.begin(), h.end(), historyDims_.begin());
    std::copy(n.begin(), n.end(), newestDims_.begin());
    // Set last, when the sizes and buffers that runInPlace() uses are all in place.
    ready_ = true;
  }

  std::vector<std::unique_ptr<Operator>> apart_;  // the block's operators, in the order they run
  const SliceOperator& shiftSlice_;
  Tensor& history_;
  const Tensor& newest_;
  // In the order of the Concat's inputs; each window points at an operator that apart_ owns.
  std::vector<Branch> branches_;
  Projection reduce_;
  Tensor& out_;
  bool ready_ = false;
  std::array<std::int64_t, 4> historyDims_ = {};
  std::array<std::int64_t, 4> newestDims_ = {};
  std::vector<float> joined_;  // the branches' outputs, one after another
};

}  // namespace

// at is the index of the operator after the Slice. The result points into net, which must stay
// alive and unchanged while it is used.
std::optional<BlockDefs> matchStreamingBlock(const kyx::netdef::NetDef& net, std::size_t at, const Def& shiftSlice,
                                             const NetBlobs& blobs) {
  // Null past the end of the network, which the tests below treat as a mismatch or as an absent
  // activation.
  const auto opAt = [&net](std::size_t i) {
    return i < static_cast<std::size_t>(net.op_size()) ? &net.op(static_cast<int>(i)) : nullptr;
  };
  BlockDefs d;
  d.shiftSlice = &shiftSlice;
  d.shift = opAt(at);
  if (d.shift == nullptr || d.shift->type() != "Concat" || d.shift->input_size() != 2 || d.shift->output_size() > 2 ||
      Arguments(*d.shift).getInt("axis", 1) != 2 || shiftSlice.input_size() != 1 || shiftSlice.output_size() != 1 ||
      d.shift->input(0) != shiftSlice.output(0) || d.shift->output(0) != shiftSlice.input(0)) {
    return std::nullopt;
  }
  const std::string& history = d.shift->output(0);
  std::size_t i = at + 1;
  // Takes branches as long as they fit. i moves on only after a complete branch, so a Slice
  // without a fitting Conv stays at i and then fails the test for the Concat.
  for (;;) {
    BlockDefs::Branch b;
    const Def* op = opAt(i);
    std::size_t next = i;
    if (op != nullptr && op->type() == "Slice" && op->input_size() == 1 && op->output_size() == 1 &&
        op->input(0) == history) {
      b.window = op;
      ++next;
    }
    if (!isConvOf(opAt(next), b.window != nullptr ? b.window->output(0) : history)) break;
    b.conv = opAt(next++);
    b.leaky = leakyOf(opAt(next), b.conv->output(0));
    if (b.leaky != nullptr) ++next;
    d.branches.push_back(b);
    i = next;
  }
  d.concat = opAt(i++);
  if (d.branches.empty() || d.concat == nullptr || d.concat->type() != "Concat" ||
      d.concat->input_size() != static_cast<int>(d.branches.size()) || d.concat->output_size() < 1 ||
      d.concat->output_size() > 2 || Arguments(*d.concat).getInt("axis", 1) != 1) {
    return std::nullopt;
  }
  // The order matters as well: the joined outputs are laid out by branch, and the reduction's
  // weights expect the Concat's order.
  for (std::size_t k = 0; k < d.branches.size(); ++k) {
    if (d.concat->input(static_cast<int>(k)) != d.branches[k].conv->output(0)) return std::nullopt;
  }
  d.reduce = opAt(i++);
  if (!isConvOf(d.reduce, d.concat->output(0))) return std::nullopt;
  d.leaky = leakyOf(opAt(i), d.reduce->output(0));
  if (d.leaky != nullptr) ++i;
  // Counts from at, so the leading Slice is not included: one branch without window or activations
  // gives 4, for shift, Conv, Concat and Conv.
  d.count = i - at;
  if (!blobsFit(d, blobs)) return std::nullopt;
  return d;
}

// Adds the plain operators in network order, which the fallback run needs. The tensors that blob
// returns are kept by reference and must outlive the result.
std::unique_ptr<Operator> streamingBlock(const BlockDefs& d, const std::function<Tensor&(const std::string&)>& blob) {
  std::vector<std::unique_ptr<Operator>> apart;
  const auto blobsOf = [&blob](const Def& op) {
    Blobs blobs;
    for (const auto& name : op.input()) blobs.inputs.push_back(&blob(name));
    for (const auto& name : op.output()) blobs.outputs.push_back(&blob(name));
    return blobs;
  };
  const auto add = [&](const Def* op) {
    // The lookup cannot give null here, as the match admits only registered types.
    if (op != nullptr) apart.push_back(findOperator(op->type())(*op, blobsOf(*op)));
  };
  const auto addSlice = [&](const Def& op) {
    auto slice = std::make_unique<SliceOperator>(op, blobsOf(op));
    // The raw pointer stays valid when the list is moved into the block, because only the owning
    // pointers move, not the operators.
    const SliceOperator* kept = slice.get();
    apart.push_back(std::move(slice));
    return kept;
  };
  const auto projection = [&](const Def& conv, const Def* leaky) {
    Projection p;
    p.weights = &blob(conv.input(1));
    p.bias = conv.input_size() > 2 ? &blob(conv.input(2)) : nullptr;
    p.leaky = leaky != nullptr;
    // The default must equal the one LeakyRelu uses, or the two ways of running would differ.
    if (p.leaky) p.alpha = Arguments(*leaky).getFloat("alpha", 0.01f);
    return p;
  };
  const SliceOperator& shiftSlice = *addSlice(*d.shiftSlice);
  add(d.shift);
  std::vector<StreamingBlock::Branch> branches;
  for (const auto& b : d.branches) {
    const SliceOperator* window = b.window != nullptr ? addSlice(*b.window) : nullptr;
    add(b.conv);
    add(b.leaky);
    // The step count and the rows start empty; learn() fills them in.
    branches.push_back({window, projection(*b.conv, b.leaky), 0, {}});
  }
  add(d.concat);
  add(d.reduce);
  add(d.leaky);
  const Projection reduce = projection(*d.reduce, d.leaky);
  return std::make_unique<StreamingBlock>(std::move(apart), shiftSlice, blob(d.shift->output(0)),
                                          blob(d.shift->input(1)), std::move(branches), reduce,
                                          blob(d.reduce->output(0)));
}

}  // namespace LipSync::netdef
