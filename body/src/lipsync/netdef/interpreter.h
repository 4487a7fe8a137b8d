#pragma once
// Runs network definitions over a workspace of named float tensors (NCHW): the
// init network once, then the predict network on every call.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lipsync/netdef/net.pb.h"

namespace LipSync::netdef {

// Limits a network's own shapes are held to: each dimension and the elements of
// one tensor (64 MiB of floats), and the elements all tensors of one interpreter
// may take together (256 MiB).
inline constexpr std::int64_t kMaxTensorElements = std::int64_t{1} << 24;
inline constexpr std::int64_t kMaxWorkspaceElements = std::int64_t{1} << 26;

// The elements an interpreter's tensors may still take, shared by all of them.
struct TensorBudget {
  std::int64_t left = kMaxWorkspaceElements;
};

struct Tensor {
  std::vector<std::int64_t> dims = {0};  // a blob nothing has written holds no values
  std::vector<float> values;             // the storage, the owned values from start on
  std::size_t start = 0;
  const float* borrowed = nullptr;  // a caller's buffer, read-only, during one run
  TensorBudget* budget = nullptr;   // charged for the storage the tensor takes, when set

  const float* data() const { return borrowed != nullptr ? borrowed : values.data() + start; }
  std::int64_t size() const {
    std::int64_t n = 1;
    for (std::int64_t d : dims) n *= d;
    return n;
  }
  // Sets the shape and sizes the owned storage (keeping its capacity); throws
  // std::runtime_error for a negative dimension, a shape past kMaxTensorElements
  // or storage past what the budget has left.
  void reshape(std::span<const std::int64_t> shape);
  void reshape(std::initializer_list<std::int64_t> shape) { reshape(std::span(shape.begin(), shape.size())); }
  float* mutableData();
  // Drops the first count owned values and adds count at the end, the shape kept,
  // by moving the start forward in the storage; returns the values, whose last
  // count are the caller's to write. The storage keeps room for the values twice
  // over and moves them back to its front when the start reaches that room's end.
  // count is at most size(); throws as reshape does for storage past the budget.
  float* advance(std::int64_t count);

 private:
  // Makes room for needed values in the storage, charged to the budget.
  void reserve(std::size_t needed);
};

using Workspace = std::unordered_map<std::string, Tensor>;

class Operator;

class Interpreter {
 public:
  // Runs init at once; throws std::runtime_error when it fails.
  Interpreter(const kyx::netdef::NetDef& init, const kyx::netdef::NetDef& predict);
  ~Interpreter();

  // Binds the predict network's first external input to the caller's buffer for
  // the next run (no copy).
  void bindInput(const float* data, std::span<const std::int64_t> dims);
  // Runs the predict network; throws std::runtime_error on an unknown operator,
  // a missing blob or a shape that does not fit.
  void run();
  // The predict network's last external output.
  const Tensor& output() const;

  const Tensor* find(const std::string& name) const;
  const kyx::netdef::NetDef& predictNet() const { return predict_; }

 private:
  using Plan = std::vector<std::unique_ptr<Operator>>;
  // The workspace's blob of that name, charged to the interpreter's budget.
  Tensor& blob(const std::string& name);
  // Prepares a network's operators once, joining the ones that run as one.
  Plan plan(const kyx::netdef::NetDef& net, std::unordered_set<std::string>& known);

  kyx::netdef::NetDef predict_;
  TensorBudget budget_;
  Workspace workspace_;
  Plan predictPlan_;
  Tensor* input_ = nullptr;
  Tensor* output_ = nullptr;
  std::string outputFailure_;
};

}  // namespace LipSync::netdef
