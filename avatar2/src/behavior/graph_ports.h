#pragma once

#include <memory>
#include <string>

#include "behavior/node_instance.h"

namespace avatar::behavior {

// A declared graph input and the "graphInput" node that stands for it.
struct GraphInput {
  std::string name;
  const DataType* dataType = nullptr;
  std::shared_ptr<NodeInstance> node;
  std::string defaultLink;  // link text of the input's default source; may be empty
};

// A declared graph output: an input slot of the graph that a node output feeds.
struct GraphOutput {
  std::string name;
  const DataType* dataType = nullptr;
  NodeInputLink link;
};

}  // namespace avatar::behavior
