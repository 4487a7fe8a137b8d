#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "assets/item.h"
#include "constraints/constraint_json.h"

namespace asset {

// One constraint-solver data set: the parsed JSON document of a ".constraints" file,
// read by the constraint solver. Immutable once built.
class ConstraintSolverDataItem final : public Item {
 public:
  ConstraintSolverDataItem(std::uint32_t assetId, std::string_view name) : Item(assetId, name) {}

  const constraints::JsonDocument& document() const { return document_; }

 private:
  friend std::shared_ptr<ConstraintSolverDataItem> makeConstraintSolverDataItem(const void*, std::size_t,
                                                                                std::string_view, std::uint32_t);
  constraints::JsonDocument document_;
};

// The item of the JSON bytes (not necessarily terminated), or empty after logging the
// parse error when they are not JSON.
std::shared_ptr<ConstraintSolverDataItem> makeConstraintSolverDataItem(const void* bytes, std::size_t length,
                                                                       std::string_view name, std::uint32_t assetId);

}  // namespace asset
