#pragma once

#include <string>
#include <utility>
#include <vector>

namespace avatar::behavior {

struct DataType;

// A graph-type template: the inputs and outputs every graph of that type declares.
struct GraphTypeDef {
  using Port = std::pair<std::string, const DataType*>;

  std::string name;
  std::vector<Port> inputs;
  std::vector<Port> outputs;
};

}  // namespace avatar::behavior
