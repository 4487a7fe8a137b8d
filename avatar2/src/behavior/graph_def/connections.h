#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "behavior/graph_def/graph_element.h"
#include "behavior/graph_def/model_arena.h"

namespace avatar::behavior {
struct DataType;
}

namespace avatar::behavior::intermediate {

// One port of a node or compound property, of a graph output or input, or one element
// of an array or keyed port.
template <typename Self, GraphElementType kType>
class Connection : public GraphElement {
 public:
  using Names = std::unordered_set<std::string>;

  Connection(GraphElement* owner, std::string portName, const DataType* type, const Names* deprecated, bool array,
             bool map)
      : GraphElement(owner, kType),
        deprecatedNames(deprecated),
        elements(arena->resource()),
        keyedElements(arena->resource()),
        name(std::move(portName)),
        dataType(type),
        isArray(array),
        isMap(map) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A new array element of this port.
  Self* addElement(std::string elementName, const DataType* type) {
    elements.push_back(arena->make<Self>(this, std::move(elementName), type, deprecatedNames, false, false));
    return elements.back().get();
  }
  void clearElements() { elements.clear(); }

  const Names* deprecatedNames;
  OwnedList<Self> elements;
  OwnedList<Self> keyedElements;  // of a keyed port, each named by its key
  std::string name;
  const DataType* dataType;
  bool isArray;
  bool isMap;
};

class InputConnection : public Connection<InputConnection, GraphElementType::InputConnection> {
 public:
  using Connection::Connection;
};

class OutputConnection : public Connection<OutputConnection, GraphElementType::OutputConnection> {
 public:
  using Connection::Connection;
};

}  // namespace avatar::behavior::intermediate
