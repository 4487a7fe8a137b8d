#pragma once
// The operators the lip-sync networks use, by their type names, with their
// argument names and meanings.

#include <string>
#include <vector>

#include "lipsync/netdef/interpreter.h"

namespace LipSync::netdef {

// Reads an operator's arguments; the kernels take them by name.
class Arguments {
 public:
  explicit Arguments(const kyx::netdef::OperatorDef& op) : op_(op) {}
  bool has(const std::string& name) const { return find(name) != nullptr; }
  float getFloat(const std::string& name, float fallback) const;
  std::int64_t getInt(const std::string& name, std::int64_t fallback) const;
  std::string getString(const std::string& name, const std::string& fallback) const;
  std::vector<std::int64_t> getInts(const std::string& name) const;
  std::vector<float> getFloats(const std::string& name) const;

 private:
  const kyx::netdef::Argument* find(const std::string& name) const;
  const kyx::netdef::OperatorDef& op_;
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
