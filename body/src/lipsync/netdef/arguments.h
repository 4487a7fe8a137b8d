#pragma once
// Reads an operator's arguments by name, without copies.

#include <cstdint>
#include <span>
#include <string_view>

#include "lipsync/netdef/net.pb.h"

namespace LipSync::netdef {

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

}  // namespace LipSync::netdef
