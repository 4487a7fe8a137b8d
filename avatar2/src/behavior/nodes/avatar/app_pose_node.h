#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "behavior/behavior.h"
#include "behavior/node_instance.h"
#include "behavior/string_ids.h"
#include "kyxAvatar2/kyxAvatar2_Behavior.h"
#include "behavior/nodes/avatar/app_pose_transfer.h"

namespace animation {
class Hierarchy;
}
namespace runtime_rig {
class RigGraphRetargeter;
}

namespace avatar::behavior {

struct HierarchyAppBinding;

// Hands the pose to a host function ("funcName") in the host's skeleton ("appHierarchy",
// else the avatar's own) and space ("appSpace": "local" or "object"), and takes back what
// the host wrote. Another skeleton is reached through the avatar's rig graphs; the
// avatar's reproportioning can be applied around the call.
class AppPoseNode : public NodeInstanceStateful {
 public:
  struct State {
    State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    // Ends the subscription first.
    ~State();

    StringTable::Id appHierarchyId = 0;
    std::shared_ptr<HierarchyAppBinding> binding;
    kyxAvatar2AppPose appPose{};
    bool appPoseSized = false;
    AppPoseStorage appPoseStorage;
    std::shared_ptr<::runtime_rig::RigGraphRetargeter> retargeterToApp;
    std::shared_ptr<::runtime_rig::RigGraphRetargeter> retargeterFromApp;
    // The hierarchies the retargeters were made over, kept while they are.
    std::shared_ptr<const animation::Hierarchy> retargetedAvatar;
    std::shared_ptr<const HierarchyAppBinding> retargetedBinding;
    std::unique_ptr<Behavior::RefreshSink> subscription;
  };
  static void initState(State& state, DataflowGraph& graph, const AppPoseNode& node);
  // "appSpace": "local" 0, "object" 1; empty leaves the space, any other text is logged.
  bool onPropertiesParsed(BehaviorDefBuilder& builder);

  std::string funcName;
  std::string appHierarchy;
  std::string appSpace;
  std::int32_t parsedAppSpace = 0;
  bool doReproportioning = false;
  std::string rigGraphSdkToApp;
  std::string rigGraphAppToSdk;
  NodeInputLink inputPose;
  NodeOutputLink outputPose;
};

}  // namespace avatar::behavior

namespace animation {
// Registers "appPose". Run once by the behaviour system's start-up.
void registerAppPoseNodeType();
}  // namespace animation
