#pragma once

#include <string>

#include "behavior/node_instance.h"
#include "core/events/event.h"

namespace avatar::behavior {

class DataflowGraph;

// Raises the event named by "event" with the "inputPayload" value (a bool or a float)
// each time its output is read, and passes "input" through to "output".
template <typename P>
class EventNode : public NodeInstanceStateful {
 public:
  using State = ::events::EventId;

  // Registers the event in the main registry and keeps its id.
  static void initState(State& state, DataflowGraph& graph, const EventNode& node);

  NodeInputLink input;
  NodeInputLink inputPayload;
  NodeOutputLink output;
  std::string event;
};

}  // namespace avatar::behavior
