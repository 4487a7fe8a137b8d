#pragma once

#include <cstdint>

namespace avatar::behavior::intermediate {

class ModelArena;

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

// Every object of the parsed behaviour model: what it is, which element owns it and
// the arena of its graph, which holds it (a graph sets its own).
struct GraphElement {
  GraphElement(GraphElement* owner, GraphElementType type)
      : parent(owner), elementType(type), arena(owner != nullptr ? owner->arena : nullptr) {}

  GraphElement* parent;
  GraphElementType elementType;
  ModelArena* arena;
};

}  // namespace avatar::behavior::intermediate
