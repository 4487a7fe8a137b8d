#pragma once

#include <vector>

#include "behavior/node_instance.h"

// The rig node types that choose or sequence which branches take part in a compilation.
namespace runtime_rig {

using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeOutputLink;

// Evaluates only the input its boolean picks, passed through to its reader.
class SelectByBoolNodeV2 final : public NodeInstance {
 public:
  NodeInputLink inputValue;
  NodeInputLink inputTrue;
  NodeInputLink inputFalse;
  NodeOutputLink output;
};

// Evaluates every input in order, each passed through to the one reader.
class SequencedPassthroughNode final : public NodeInstance {
 public:
  std::vector<NodeInputLink> input;
  NodeOutputLink output;
};

void registerRigFlowNodeTypes();

}  // namespace runtime_rig
