#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "assets/item.h"

namespace asset {

// The events a behaviour archive's event definitions declare: event name to payload
// type name, ascending by name, one entry per name. Immutable once built.
class EventDefinitionsItem : public Item {
 public:
  using Definitions = std::map<std::string, std::string>;

  EventDefinitionsItem(std::uint32_t assetId, Definitions definitions)
      : Item(assetId), definitions_(std::move(definitions)) {}

  const Definitions& definitions() const { return definitions_; }
  std::size_t definitionCount() const { return definitions_.size(); }

 private:
  Definitions definitions_;
};

}  // namespace asset
