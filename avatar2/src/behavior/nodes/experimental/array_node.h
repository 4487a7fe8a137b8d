#pragma once

#include <memory>
#include <span>
#include <vector>

#include "behavior/behavior.h"
#include "behavior/node_instance.h"

namespace avatar::behavior {

// An array of T gathered from linkable elements: each element's input when it yields a
// value, else its default. The output is a view of a buffer of the graph instance.
template <typename T>
class ArrayNode : public NodeInstanceStateful {
 public:
  struct Element {
    NodeInputLink input;
    T defaultValue{};
  };
  struct State {
    std::unique_ptr<Behavior::RefreshSink> listener;
    std::vector<T> values;
    std::span<T> span;
  };
  // Sizes the buffer to the elements now, and again on every asset refresh of the
  // behaviour.
  static void initState(State& state, DataflowGraph& graph, const ArrayNode& node);

  std::vector<Element> inputs;
  NodeOutputLink output;
};

}  // namespace avatar::behavior
