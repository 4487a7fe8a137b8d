#pragma once

#include <cstdint>

namespace avatar::behavior::intermediate {

enum class GraphElementType : std::int32_t {
  Graph = 0,
  GraphInput = 1,
  GraphOutput = 2,
  Node = 3,
  Property = 4,
  InputConnection = 5,
  OutputConnection = 6,
  State = 9,
  Transition = 10,
  Link = 11,
};

// Every object of the parsed behaviour model: what it is and which element owns it.
struct GraphElement {
  GraphElement(GraphElement* owner, GraphElementType type) : parent(owner), elementType(type) {}

  GraphElement* parent;
  GraphElementType elementType;
};

}  // namespace avatar::behavior::intermediate
