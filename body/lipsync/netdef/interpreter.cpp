/*
 * Runs a network as a list of steps over named tensors in one shared workspace. The constructor
 * resolves and runs the init network first, so that its blobs exist when the predict network is
 * resolved against them. After that, a pass is bindInput, then run, then output. Steps keep raw
 * pointers to workspace entries, so entries must not move when further names are added.
 */
#include "lipsync/netdef/interpreter.h"

#include <functional>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

#include "lipsync/netdef/operators.h"

namespace LipSync::netdef {

// No dimensions give 1, a scalar; a zero dimension gives 0.
std::int64_t Tensor::size() const {
  return std::accumulate(dims.begin(), dims.end(), std::int64_t{1}, std::multiplies<>());
}

// Checks the whole shape first, so a negative dimension leaves the tensor unchanged.
void Tensor::reshape(std::span<const std::int64_t> shape) {
  for (std::int64_t d : shape) {
    if (d < 0) throw std::runtime_error("negative tensor dimension");
  }
  dims.assign(shape.begin(), shape.end());
  borrowed = nullptr;
  values.resize(static_cast<std::size_t>(size()));
}

// Dropping the borrowed pointer does not copy what it pointed to.
float* Tensor::mutableData() {
  borrowed = nullptr;
  return values.data();
}

// One operator with its kernel and blobs resolved once; an operator that cannot
// run keeps the reason and fails the run.
struct Interpreter::Step {
  const kyx::netdef::OperatorDef* op = nullptr;
  Kernel kernel = nullptr;
  std::vector<const Tensor*> inputs;
  std::vector<Tensor*> outputs;
  std::string failure;
};

Interpreter::~Interpreter() = default;

Interpreter::Interpreter(const kyx::netdef::NetDef& init, const kyx::netdef::NetDef& predict) : predict_(predict) {
  const auto compile = [this](const kyx::netdef::NetDef& net, std::unordered_set<std::string>& known) {
    std::vector<Step> steps;
    for (const auto& op : net.op()) {
      Step step;
      step.op = &op;
      step.kernel = findKernel(op.type());
      if (step.kernel == nullptr) step.failure = "unknown operator " + op.type();
      for (const auto& name : op.input()) {
        // Inputs are checked before this operator's outputs become known, so a blob first written
        // here or later counts as missing.
        if (!known.contains(name) && step.failure.empty()) step.failure = "missing blob " + name;
        step.inputs.push_back(&workspace_[name]);
      }
      for (const auto& name : op.output()) {
        known.insert(name);
        step.outputs.push_back(&workspace_[name]);
      }
      steps.push_back(std::move(step));
    }
    return steps;
  };
  std::unordered_set<std::string> known;
  const std::vector<Step> initSteps = compile(init, known);
  runNet(initSteps);
  if (predict_.external_input_size() == 0 || predict_.external_output_size() == 0) {
    throw std::runtime_error("the predict network names no input or output");
  }
  known.insert(predict_.external_input(0));
  input_ = &workspace_[predict_.external_input(0)];
  predictSteps_ = compile(predict_, known);
  const std::string& last = predict_.external_output(predict_.external_output_size() - 1);
  if (!known.contains(last)) outputFailure_ = "missing blob " + last;
  output_ = &workspace_[last];
}

void Interpreter::runNet(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (!step.failure.empty()) throw std::runtime_error(step.failure);
    const Arguments args(*step.op);
    step.kernel(KernelContext{args, step.inputs, step.outputs, scratch_});
  }
}

void Interpreter::bindInput(const float* data, std::span<const std::int64_t> dims) {
  input_->dims.assign(dims.begin(), dims.end());
  // Only the pointer is kept, so the caller's data must stay alive until the run has read it.
  input_->borrowed = data;
}

void Interpreter::run() {
  if (!outputFailure_.empty()) throw std::runtime_error(outputFailure_);
  runNet(predictSteps_);
}

const Tensor& Interpreter::output() const { return *output_; }

// A name that an operator merely mentions is found too, since compiling creates its entry.
const Tensor* Interpreter::find(const std::string& name) const {
  const auto it = workspace_.find(name);
  return it == workspace_.end() ? nullptr : &it->second;
}

}  // namespace LipSync::netdef
