#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "animation/pose_space.h"
#include "behavior/behavior.h"
#include "behavior/node_instance.h"

namespace animation {
class Hierarchy;
}

namespace avatar::behavior {

class BehaviorPose;

// Layers poses onto the base pose, each over the subtree of its blend joint, with a
// weight that may fade in along the subtree's depth; joint by joint in local space or
// with rotations blended in character space.
class FeatherBlendNode : public NodeInstanceStateful {
 public:
  struct BlendPoseEntry {
    NodeInputLink inputPose;
    NodeInputLink jointBaseWeight;
    NodeInputLink floatWeight;
    NodeInputLink eventWeight;
    NodeInputLink featherWeights;
    std::vector<float> featherWeightsDefault;
    std::string blendJoint;
    std::string blendSpace;
    std::int32_t depth = -1;
  };
  // A joint's rotations in character space during one character-space blend.
  struct CharacterRotations {
    glm::quat base{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat other{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat blended{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct EntryState {
    std::vector<std::int32_t> jointDepths;  // below the blend joint; -1 outside its subtree
    std::vector<float> cachedFeatherWeights;
    std::vector<float> jointWeights;
    std::vector<CharacterRotations> characterRotations;
    std::vector<float> depthRamp;
    float cachedBaseWeight = std::numeric_limits<float>::lowest();
    animation::PoseSpace blendSpace = animation::PoseSpace::Local;
  };
  struct State {
    std::vector<EntryState> entries;
    std::unique_ptr<Behavior::RefreshSink> resolverListener;  // released first
  };

  // Prepares the entries now when the behaviour has assets, and on every refresh.
  static void initState(State& state, DataflowGraph& graph, const FeatherBlendNode& node);
  // Fits the entries to the skeleton; false, after a log, at a blend joint the skeleton
  // lacks (the entries from there on stay unprepared).
  static bool prepare(State& state, const std::vector<BlendPoseEntry>& blendPoses, const animation::Hierarchy& skeleton);
  // Blends other into base with the entry's joint weights, recomputed first when the base
  // weight or the feather weights changed. Poses of the prepared skeleton's joint count.
  static void blendEntry(EntryState& entry, BehaviorPose& base, const BehaviorPose& other,
                         const animation::Hierarchy* skeleton, std::span<const float> featherWeights, float weight,
                         float floatWeight, float eventWeight);
  // Blends other into base with per-joint weights, rotations in character space.
  static void blendInCharacterSpace(BehaviorPose& base, const BehaviorPose& other, const animation::Hierarchy& skeleton,
                                    EntryState& entry, float floatWeight, float eventWeight);

  NodeInputLink inputPose;
  std::vector<BlendPoseEntry> blendPoses;
  NodeOutputLink outputPose;
};

}  // namespace avatar::behavior
