/*
 * Constructs, moves and tears down the descriptors that say where a node's ports and properties
 * lie. A moved-from input ends with empty names but keeps its type and offsets, and giving a node
 * type new shared members drops its state layout.
 */
#include "behavior/node_type.h"

#include "behavior/data_type.h"

namespace avatar::behavior {

NodeTypeInput::NodeTypeInput(NodeTypeInput&& other) noexcept
    : name(std::move(other.name)),
      deprecatedNames(std::move(other.deprecatedNames)),
      type(other.type),
      memberOffset(other.memberOffset),
      array(other.array),
      keyed(other.keyed) {
  // A moved-from string or set is valid but unspecified, so the clears make the source's names
  // reliably empty.
  other.name.clear();
  other.deprecatedNames.clear();
}

NodeTypeInput& NodeTypeInput::operator=(NodeTypeInput&& other) noexcept {
  // On self-assignment the clears below would wipe this object's own names.
  if (this == &other) return *this;
  name = std::move(other.name);
  deprecatedNames = std::move(other.deprecatedNames);
  type = other.type;
  memberOffset = other.memberOffset;
  array = other.array;
  keyed = other.keyed;
  other.name.clear();
  other.deprecatedNames.clear();
  return *this;
}

// Properties first, then outputs, inputs and the names.
NodeTypeMembers::~NodeTypeMembers() {
  properties.clear();
  outputs.clear();
  inputs.clear();
}

// A null type makes the property compound, with valueSize -1 until it is set elsewhere.
NodeTypeProperty::NodeTypeProperty(std::string propertyName, const DataType* propertyType, std::int32_t offset,
                                   std::unordered_set<std::string> deprecated)
    : type(propertyType), memberOffset(offset), valueSize(propertyType != nullptr ? propertyType->size : -1) {
  name = std::move(propertyName);
  deprecatedNames = std::move(deprecated);
}

NodeType& NodeType::operator=(NodeTypeMembers&& members) noexcept {
  static_cast<NodeTypeMembers&>(*this) = std::move(members);
  stateSize = 0;
  stateAlignment = 0;
  stateOffsetMember = -1;
  constructState = nullptr;
  destroyState = nullptr;
  return *this;
}

}  // namespace avatar::behavior
