#include "lipsync/netdef/interpreter.h"

#include <algorithm>
#include <stdexcept>

#include "lipsync/netdef/arguments.h"
#include "lipsync/netdef/blob_operator.h"
#include "lipsync/netdef/operators.h"
#include "lipsync/netdef/streaming_block.h"

namespace LipSync::netdef {

void Tensor::reserve(std::size_t needed) {
  if (needed <= values.capacity()) return;
  const auto more = static_cast<std::int64_t>(needed - values.capacity());
  if (budget != nullptr) {
    if (more > budget->left) throw std::runtime_error("tensors past the network's memory limit");
    budget->left -= more;
  }
  values.reserve(needed);
}

void Tensor::reshape(std::span<const std::int64_t> shape) {
  // The shape it holds already passed the checks below when it was set.
  if (borrowed == nullptr && sameSizes(dims, shape) && start + static_cast<std::size_t>(size()) <= values.size()) {
    return;
  }
  // Zero dimensions count as one, so that every product of dimensions stays within
  // the limit, whatever the shape holds besides.
  std::int64_t bound = 1;
  std::int64_t count = 1;
  for (std::int64_t d : shape) {
    if (d < 0) throw std::runtime_error("negative tensor dimension");
    if (d > 1 && bound > kMaxTensorElements / d) throw std::runtime_error("tensor past its size limit");
    bound *= std::max<std::int64_t>(d, 1);
    count *= d;
  }
  if (start != 0) {  // the owned values back at the front of the storage
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(start));
    start = 0;
  }
  const auto needed = static_cast<std::size_t>(count);
  reserve(needed);
  if (!sameSizes(dims, shape)) dims.assign(shape.begin(), shape.end());
  borrowed = nullptr;
  values.resize(needed);
}

float* Tensor::mutableData() {
  borrowed = nullptr;
  return values.data() + start;
}

float* Tensor::advance(std::int64_t count) {
  borrowed = nullptr;
  const auto n = static_cast<std::size_t>(size());
  const auto step = static_cast<std::size_t>(count);
  if (values.size() < 2 * n) {
    reserve(2 * n);
    values.resize(2 * n);
  }
  if (start + step + n > values.size()) {
    std::copy(values.begin() + static_cast<std::ptrdiff_t>(start + step),
              values.begin() + static_cast<std::ptrdiff_t>(start + n), values.begin());
    start = 0;
  } else {
    start += step;
  }
  return values.data() + start;
}

namespace {

// How many times each blob is read, the network's outputs counted as readers.
BlobCounts readerCounts(const kyx::netdef::NetDef& net) {
  BlobCounts readers;
  for (const auto& op : net.op()) {
    for (const auto& name : op.input()) ++readers[name];
  }
  for (const auto& name : net.external_output()) ++readers[name];
  return readers;
}

// How many times the network's operators write each blob.
BlobCounts writerCounts(const kyx::netdef::NetDef& net) {
  BlobCounts writers;
  for (const auto& op : net.op()) {
    for (const auto& name : op.output()) ++writers[name];
  }
  return writers;
}

// Whether a Concat may take in the Convs that write its inputs: each input a
// distinct Conv's output that only the Concat reads, and no Conv reading what
// the Concat writes.
template <typename PendingConvs>
bool joinsConvs(const kyx::netdef::OperatorDef& concat, const PendingConvs& convs,
                const BlobCounts& readers) {
  std::unordered_set<std::string> seen;
  for (const auto& name : concat.input()) {
    const auto it = convs.find(name);
    if (it == convs.end() || readers.at(name) != 1 || !seen.insert(name).second) return false;
    for (const auto& out : concat.output()) {
      if (out == name || std::ranges::find(it->second.reads, out) != it->second.reads.end()) return false;
    }
  }
  return true;
}

}  // namespace

Interpreter::~Interpreter() = default;

Tensor& Interpreter::blob(const std::string& name) {
  Tensor& tensor = workspace_[name];
  tensor.budget = &budget_;
  return tensor;
}

Interpreter::Interpreter(const kyx::netdef::NetDef& init, const kyx::netdef::NetDef& predict) : predict_(predict) {
  std::unordered_set<std::string> known;
  for (const auto& op : plan(init, known)) op->run();
  if (predict_.external_input_size() == 0 || predict_.external_output_size() == 0) {
    throw std::runtime_error("the predict network names no input or output");
  }
  known.insert(predict_.external_input(0));
  input_ = &blob(predict_.external_input(0));
  predictPlan_ = plan(predict_, known);
  const std::string& last = predict_.external_output(predict_.external_output_size() - 1);
  if (!known.contains(last)) outputFailure_ = "missing blob " + last;
  output_ = &blob(last);
}

Interpreter::Plan Interpreter::plan(const kyx::netdef::NetDef& net, std::unordered_set<std::string>& known) {
  auto readers = readerCounts(net);
  const BlobCounts writers = writerCounts(net);
  const std::string input = net.external_input_size() > 0 ? net.external_input(0) : std::string();
  // Slices whose one reader may join them (the Conv right after, or the Concat
  // that writes their source back), by their output; a write to the source or
  // the output in between drops one.
  struct PendingSlice {
    std::size_t step;
    const kyx::netdef::OperatorDef* def;
    Blobs blobs;
  };
  std::unordered_map<std::string, PendingSlice> slices;
  // Convs that a Concat may take in, by their output: their step and the blobs
  // they read; a write to one of those or to the output in between drops one.
  struct PendingConv {
    std::size_t step;
    std::vector<std::string> reads;
  };
  std::unordered_map<std::string, PendingConv> convs;
  Plan steps;
  const kyx::netdef::OperatorDef* last = nullptr;  // of the last step, while it may take an activation
  // Forgets the pending joins that a write of the operator's outputs breaks.
  const auto written = [&](const kyx::netdef::OperatorDef& op) {
    for (const auto& name : op.output()) {
      known.insert(name);
      std::erase_if(slices, [&name](const auto& entry) {
        return entry.first == name || entry.second.def->input(0) == name;
      });
      std::erase_if(convs, [&name](const auto& entry) {
        return entry.first == name || std::ranges::find(entry.second.reads, name) != entry.second.reads.end();
      });
    }
  };
  for (int at = 0; at < net.op_size(); ++at) {
    const auto& op = net.op(at);
    Blobs blobs;
    const OperatorMaker maker = findOperator(op.type());
    std::string failure = maker == nullptr ? "unknown operator " + op.type() : "";
    for (const auto& name : op.input()) {
      if (!known.contains(name) && failure.empty()) failure = "missing blob " + name;
      blobs.inputs.push_back(&blob(name));
    }
    for (const auto& name : op.output()) {
      known.insert(name);
      blobs.outputs.push_back(&blob(name));
    }
    if (!failure.empty()) {  // the run ends here: nothing joins across it
      steps.push_back(failingOperator(failure));
      slices.clear();
      convs.clear();
      last = nullptr;
      continue;
    }
    if (isInPlaceLeakyRelu(op) && last != nullptr && last->output_size() == 1 && last->output(0) == op.input(0) &&
        steps.back()->absorbLeakyRelu(Arguments(op).getFloat("alpha", 0.01f))) {
      --readers[op.input(0)];  // the activation is now the writer's own
      last = nullptr;
      continue;
    }
    std::unique_ptr<Operator> made;
    std::vector<std::string> convReads;  // of a Conv, with the source of the Slice it joins
    if (op.type() == "Conv" && op.input_size() >= 1) {
      convReads.assign(op.input().begin(), op.input().end());
      const auto it = slices.find(op.input(0));
      if (it != slices.end() && it->second.step + 1 == steps.size()) {
        made = windowConv(*it->second.def, it->second.blobs, op, blobs);
        if (made) {
          convReads.push_back(it->second.def->input(0));
          steps.pop_back();
          slices.erase(it);
        }
      }
    }
    if (op.type() == "Concat" && op.input_size() >= 1 && op.output_size() >= 1 &&
        Arguments(op).getInt("axis", 1) == 1 && joinsConvs(op, convs, readers)) {
      std::vector<std::unique_ptr<Operator>> taken;
      for (const auto& name : op.input()) {
        taken.push_back(std::move(steps[convs.at(name).step]));
        convs.erase(name);
      }
      made = convsIntoConcat(std::move(taken), op, blobs);
    }
    if (op.type() == "Concat" && op.input_size() == 2 && op.output_size() >= 1) {
      const auto it = slices.find(op.input(0));
      if (it != slices.end() && it->second.def->input(0) == op.output(0)) {
        const auto block = matchStreamingBlock(net, static_cast<std::size_t>(at), *it->second.def,
                                               NetBlobs{readers, writers, known, input});
        if (block) {
          steps[it->second.step] = nullptr;
          steps.push_back(streamingBlock(*block, [this](const std::string& name) -> Tensor& { return blob(name); }));
          for (std::size_t k = 0; k < block->count; ++k) written(net.op(at + static_cast<int>(k)));
          at += static_cast<int>(block->count) - 1;
          last = nullptr;
          continue;
        }
        made = shiftAppend(*it->second.def, it->second.blobs, op, blobs);
        if (made) steps[it->second.step] = nullptr;
      }
    }
    written(op);
    if (op.type() == "Conv" && op.output_size() == 1) {
      convs.insert_or_assign(op.output(0), PendingConv{steps.size(), std::move(convReads)});
    }
    const auto readersOfOutput = op.output_size() == 1 ? readers.find(op.output(0)) : readers.end();
    if (op.type() == "Slice" && op.input_size() == 1 && op.output_size() == 1 && op.input(0) != op.output(0) &&
        readersOfOutput != readers.end() && readersOfOutput->second == 1) {
      slices.insert_or_assign(op.output(0), PendingSlice{steps.size(), &op, blobs});
    }
    steps.push_back(made ? std::move(made) : maker(op, std::move(blobs)));
    last = &op;
  }
  std::erase(steps, nullptr);
  return steps;
}

void Interpreter::bindInput(const float* data, std::span<const std::int64_t> dims) {
  input_->dims.assign(dims.begin(), dims.end());
  input_->borrowed = data;
}

void Interpreter::run() {
  if (!outputFailure_.empty()) throw std::runtime_error(outputFailure_);
  for (const auto& op : predictPlan_) op->run();
}

const Tensor& Interpreter::output() const { return *output_; }

const Tensor* Interpreter::find(const std::string& name) const {
  const auto it = workspace_.find(name);
  return it == workspace_.end() ? nullptr : &it->second;
}

}  // namespace LipSync::netdef
