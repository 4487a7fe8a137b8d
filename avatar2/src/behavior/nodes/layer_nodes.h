#pragma once

#include <memory>
#include <string>
#include <vector>

#include "animation/pose_mask.h"
#include "behavior/behavior.h"
#include "behavior/node_instance.h"

namespace animation {
class Hierarchy;
}

namespace avatar::behavior {

// Stacks weighted pose layers, the last element at the bottom.
class LayerPosesNode : public NodeInstance {
 public:
  struct Layer {
    std::string name;
    NodeInputLink inputPose;
    NodeInputLink inputWeight;
  };

  NodeOutputLink outputPose;
  std::vector<Layer> layers;
  bool fillAdditiveBaseWithDefault = false;
};

// Blends the two poses whose axis values bracket the input axis value.
class OneDimensionalBlendSpaceNode : public NodeInstance {
 public:
  struct PoseInput {
    float axisValue = 0.0f;
    NodeInputLink inputPose;
  };

  NodeInputLink inputAxis;
  NodeOutputLink outputPose;
  std::vector<PoseInput> poseInputs;
};

// Keeps set only the named joints and float channels of a pose (or all others).
class MaskNode : public NodeInstanceStateful {
 public:
  struct State {
    DataflowGraph* graph = nullptr;
    animation::PoseMask mask;
    std::unique_ptr<Behavior::RefreshSink> refreshListener;
  };
  static void initState(State& state, DataflowGraph& graph, const MaskNode& node);
  static animation::PoseMask buildMask(const std::vector<std::string>& jointNames,
                                       const std::vector<std::string>& floatNames,
                                       const animation::Hierarchy& hierarchy, bool invert);

  NodeInputLink inputPose;
  NodeOutputLink outputPose;
  std::vector<std::string> jointNames;
  std::vector<std::string> floatNames;
  bool invert = false;
};

namespace nodes {
void registerLayerPosesNode();
void registerOneDimensionalBlendSpaceNode();
void registerMaskNode();
}  // namespace nodes

}  // namespace avatar::behavior
