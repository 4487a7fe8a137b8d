#pragma once

#include <cstddef>

#include "behavior/nodes/node_class.h"

namespace avatar::behavior::experimental {

// The node's state in the graph being evaluated, or null when the graph holds none for
// it (no offset assigned, or a buffer too small for it).
template <typename Node>
typename Node::State* stateIfAny(NodeEvalContext& context, const Node& node) {
  const std::span<std::byte> memory = context.graphStateMemory();
  if (node.stateOffsetValue < 0 ||
      memory.size() < static_cast<std::size_t>(node.stateOffsetValue) + sizeof(typename Node::State))
    return nullptr;
  return &nodes::stateOf(context, node);
}

}  // namespace avatar::behavior::experimental
