#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "animation/hierarchy_mask.h"
#include "animation/ik/simple_aim_ik_solver.h"
#include "animation/ik/simple_head_pelvis_ik_solver.h"
#include "behavior/behavior.h"
#include "behavior/node_instance.h"
#include "core/events/event_payload_sink.h"
#include "constraints/constraint_solver_managers.h"

namespace avatar {
class Entity;
}

namespace animation {

// Runs one skeletal constraint solver over the pose flowing through it, loaded with the
// constraint data its URI names (changed at run time by an event carrying the new URI),
// then puts the head and hands back where the solver had them on the avatar's
// proportions.
class BodySolverNode : public avatar::behavior::NodeInstanceStateful {
 public:
  static constexpr std::uint32_t kInvalidSolverIndex =
      constraints::IConstraintSolverManager::kInvalidSolverIndex;

  struct State {
    std::uint32_t solverIndex = kInvalidSolverIndex;
    avatar::Entity* entity = nullptr;
    std::unique_ptr<avatar::behavior::Behavior::RefreshSink> refreshSubscription;
    std::shared_ptr<::events::EventPayloadFunctionSink<std::string>> uriSubscription;
    std::string uri;
    std::unique_ptr<HierarchyMask> ikPoseMask;
    std::int32_t head = -1;
    // Left wrist, right wrist, left ankle, right ankle.
    std::array<std::int32_t, 4> limbs{-1, -1, -1, -1};
    std::optional<SimpleHeadPelvisIkSolver> headPelvisSolver;
    // Left arm, right arm; the last two are never filled.
    std::array<std::optional<SimpleAimIkSolver>, 4> limbSolvers;
    std::int32_t dataVersion = -1;
    bool resetPending = true;

    ~State();
  };
  static void initState(State& state, avatar::behavior::DataflowGraph& graph, const BodySolverNode& node);
  bool onPropertiesParsed(avatar::behavior::BehaviorDefBuilder& builder);

  std::string solverUriDefault;
  avatar::behavior::NodeInputLink inputPose;
  avatar::behavior::NodeOutputLink outputPose;
  std::string solverUriEventKey;
  ::events::EventId uriEventId = 0;
};

// The joints whose reproportioning the node adds around its head and arm solves: the
// head and both wrists of the runtime rig, with their ancestors.
std::unique_ptr<HierarchyMask> makeBodySolverIkPoseMask(const Hierarchy& hierarchy);

void registerBodySolverNodeType();

}  // namespace animation
