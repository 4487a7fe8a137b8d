#include "lipsync/netdef/arguments.h"

namespace LipSync::netdef {

const kyx::netdef::Argument* Arguments::find(std::string_view name) const {
  for (const auto& arg : op_->arg()) {
    if (arg.name() == name) return &arg;
  }
  return nullptr;
}

float Arguments::getFloat(std::string_view name, float fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : (a->has_f() ? a->f() : static_cast<float>(a->i()));
}

std::int64_t Arguments::getInt(std::string_view name, std::int64_t fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : a->i();
}

std::string_view Arguments::getString(std::string_view name, std::string_view fallback) const {
  const auto* a = find(name);
  return a == nullptr ? fallback : std::string_view(a->s());
}

std::span<const std::int64_t> Arguments::getInts(std::string_view name) const {
  const auto* a = find(name);
  if (a == nullptr) return {};
  return {a->ints().data(), static_cast<std::size_t>(a->ints_size())};
}

std::span<const float> Arguments::getFloats(std::string_view name) const {
  const auto* a = find(name);
  if (a == nullptr) return {};
  return {a->floats().data(), static_cast<std::size_t>(a->floats_size())};
}

}  // namespace LipSync::netdef
