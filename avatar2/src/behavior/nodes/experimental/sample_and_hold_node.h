#pragma once

#include "behavior/node_instance.h"

namespace avatar::behavior {

// Latches "inputValue" when "hold" turns true and puts out the latched value while it
// stays true; passes the input through otherwise, and in a state being left.
template <typename T>
class SampleAndHoldNode : public NodeInstanceStateful {
 public:
  struct State {
    T heldValue{};
    bool hasValue = false;
  };

  NodeOutputLink outputValue;
  NodeInputLink inputValue;
  NodeInputLink hold;
};

}  // namespace avatar::behavior
