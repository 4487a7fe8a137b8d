#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "behavior/behavior.h"
#include "behavior/node_instance.h"

namespace animation {
class Hierarchy;
}

namespace avatar::behavior {

// A joint named by a node, as an index into the avatar's current hierarchy.
struct FollowedJoint {
  std::int32_t jointIndex = -1;
  // The hierarchy the index belongs to (identity only); poses of others are left alone.
  const animation::Hierarchy* hierarchy = nullptr;
};

// Outputs a copy of the avatar's default pose.
class GetDefaultPoseNode : public NodeInstance {
 public:
  NodeOutputLink outputPose;
};

// Gives a joint of the pose the character-space transform it has in a second pose.
class CopyJointInCharacterSpaceNode : public NodeInstanceStateful {
 public:
  struct State {
    FollowedJoint joint;
    DataflowGraph* graph = nullptr;
    std::unique_ptr<Behavior::RefreshSink> refreshListener;
  };
  static void initState(State& state, DataflowGraph& graph, const CopyJointInCharacterSpaceNode& node);

  NodeInputLink inputPose;
  NodeInputLink inputPoseToCopyJointFrom;
  NodeOutputLink outputPose;
  std::string jointNameToCopy;
};

// Reads a joint's transform in local or character space.
class GetJointTransformNode : public NodeInstanceStateful {
 public:
  struct State {
    FollowedJoint joint;
    std::int32_t coordinateSpace = 0;
    DataflowGraph* graph = nullptr;
    std::unique_ptr<Behavior::RefreshSink> refreshListener;
  };
  static void initState(State& state, DataflowGraph& graph, const GetJointTransformNode& node);

  NodeInputLink inputPose;
  NodeOutputLink outputTransform;
  std::string jointName;
  std::string coordinateSpace;
};

// Sets or offsets a joint's transform in local or character space.
class SetJointTransformNode : public NodeInstanceStateful {
 public:
  struct State {
    FollowedJoint joint;
    std::int32_t parentIndex = -1;
    std::int32_t coordinateSpace = 0;
    DataflowGraph* graph = nullptr;
    std::unique_ptr<Behavior::RefreshSink> refreshListener;
  };
  static void initState(State& state, DataflowGraph& graph, const SetJointTransformNode& node);

  NodeInputLink inputPose;
  NodeInputLink inputTransform;
  NodeOutputLink outputPose;
  std::string jointName;
  std::string coordinateSpace;
  bool applyAsOffset = false;
  bool propagateToChildren = true;
};

namespace nodes {
void registerGetDefaultPoseNode();
void registerCopyJointInCharacterSpaceNode();
void registerGetJointTransformNode();
void registerSetJointTransformNode();
}  // namespace nodes

}  // namespace avatar::behavior
