#pragma once

#include <string_view>
#include <typeinfo>
#include <vector>

#include "behavior/node_type.h"

namespace avatar::behavior {

// Registers a descriptor (moved from) for a node class; the first registration of a
// name wins. Answers the registered descriptor, valid for the life of the process.
const NodeType* registerNodeType(NodeType& type, const std::type_info& nodeClass);
// By name, else by deprecated name (with a warning); null when unknown.
const NodeType* findNodeType(std::string_view name);
const NodeType* findNodeTypeByTypeInfo(const std::type_info& nodeClass);
// Every registered type, in the order of registration.
const std::vector<const NodeType*>& registeredNodeTypes();

template <typename Node>
const NodeType* findNodeTypeOf() {
  return findNodeTypeByTypeInfo(typeid(Node));
}

}  // namespace avatar::behavior
