/*
 * Declares the graph's endpoint nodes as plain holders of port links and a joint or channel name,
 * with no evaluation code of their own. Types that read from the source side expose outputs alone,
 * while the joint and channel output types pair inputs with outputs. The registration function at
 * the end is run by registerRigNodeTypes ahead of the other node groups.
 */
#pragma once

#include <string>

#include "behavior/node_instance.h"

// The rig node types that bind the source and target skeletons: joints, float
// channels, whether a source joint exists, and the character-forward directions.
namespace runtime_rig {

using avatar::behavior::NodeInputLink;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeOutputLink;

class InputJointNode final : public NodeInstance {
 public:
  NodeOutputLink transform;
  NodeOutputLink rot;
  NodeOutputLink pos;
  NodeOutputLink scale;
  std::string jointName;
};

// The In and Out member names match those addTransformInputsAndOutputs takes offsets of.
class OutputJointNode final : public NodeInstance {
 public:
  NodeInputLink transformIn;
  NodeInputLink rotIn;
  NodeInputLink posIn;
  NodeInputLink scaleIn;
  NodeOutputLink transformOut;
  NodeOutputLink rotOut;
  NodeOutputLink posOut;
  NodeOutputLink scaleOut;
  std::string jointName;
};

class HasInputNodeV2 final : public NodeInstance {
 public:
  std::string jointName;
  NodeOutputLink result;
};

class InputChannelNode final : public NodeInstance {
 public:
  NodeOutputLink value;
  std::string channelName;
};

class OutputChannelNode final : public NodeInstance {
 public:
  NodeInputLink valueIn;
  NodeOutputLink valueOut;
  std::string channelName;
};

class SourceCharacterForwardNode final : public NodeInstance {
 public:
  NodeOutputLink direction;
};

class DestinationCharacterForwardNode final : public NodeInstance {
 public:
  NodeOutputLink direction;
};

void registerRigIoNodeTypes();

}  // namespace runtime_rig
