#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "animation/hierarchy_mask.h"
#include "animation/pose_pool.h"
#include "behavior/behavior.h"
#include "behavior/node_instance.h"

namespace avatar {
class Entity;
}

namespace animation {

class Hierarchy;
class RetargetLayer;

// Puts out a runtime-rig pose built from the entity's tracking: the root turned to face
// forward, the head from body tracking, the hands and feet from the host's end-effector
// targets (the hands else from body or hand tracking), the fingers from a retarget layer
// of its own. Only the joints it drives are marked set.
class TrackerNode : public avatar::behavior::NodeInstanceStateful {
 public:
  enum Joint : std::size_t { Root, Head, LeftWrist, RightWrist, LeftAnkle, RightAnkle, JointCount };

  struct State {
    avatar::Entity* entity = nullptr;
    std::unique_ptr<avatar::behavior::Behavior::RefreshSink> refreshSubscription;
    std::array<std::int32_t, JointCount> joints{-1, -1, -1, -1, -1, -1};
    std::shared_ptr<RetargetLayer> retargetLayer;
    std::unique_ptr<HierarchyMask> handPoseMask;
    // The finger layer's scratch poses, kept for the hierarchy they were made for.
    std::optional<PosePool> fingerPool;
    const Hierarchy* fingerPoolHierarchy = nullptr;
  };
  static void initState(State& state, avatar::behavior::DataflowGraph& graph, const TrackerNode& node);

  avatar::behavior::NodeOutputLink outputPose;
};

void registerTrackerNodeType();

}  // namespace animation
