#pragma once
// The operators the lip-sync networks use, by their type names, with their
// argument names and meanings.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lipsync/netdef/interpreter.h"

namespace LipSync::netdef {

// Reads an operator's arguments; the kernels take them by name, without copies.
class Arguments {
 public:
  explicit Arguments(const kyx::netdef::OperatorDef& op) : op_(&op) {}
  bool has(std::string_view name) const { return find(name) != nullptr; }
  float getFloat(std::string_view name, float fallback) const;
  std::int64_t getInt(std::string_view name, std::int64_t fallback) const;
  std::string_view getString(std::string_view name, std::string_view fallback) const;
  std::span<const std::int64_t> getInts(std::string_view name) const;
  std::span<const float> getFloats(std::string_view name) const;
  const auto& all() const { return op_->arg(); }

 private:
  const kyx::netdef::Argument* find(std::string_view name) const;
  const kyx::netdef::OperatorDef* op_;
};

struct KernelContext {
  const Arguments& args;
  const std::vector<const Tensor*>& inputs;
  const std::vector<Tensor*>& outputs;
  Tensor& scratch;  // for outputs that alias an input
};

using Kernel = void (*)(const KernelContext& context);

// The registry, set up once per process; null for an unknown type.
Kernel findKernel(const std::string& type);

}  // namespace LipSync::netdef
