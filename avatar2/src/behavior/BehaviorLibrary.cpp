#include "behavior/BehaviorLibrary.h"

#include <mutex>

#include "behavior/BehaviorPose.h"
#include "behavior/BuiltinDataTypes.h"
#include "behavior/DataflowGraph.h"
#include "behavior/GraphInputNode.h"
#include "behavior/JsonSchema.h"
#include "behavior/StateMachineNode.h"
#include "behavior/StringIds.h"

namespace avatar::behavior {

void initializeBehaviorLibrary() {
  // The registries live until the process ends: a later start of the behaviour system
  // finds them complete, and registering again would only report every type as taken.
  static std::once_flag once;
  std::call_once(once, [] {
    getStringId("main");
    registerBuiltinDataTypes();
    registerAnimationDataTypes();
    registerBuiltinNodeTypes();
    registerAnimGraphType();
    registerBehaviorStateMachineDataType();
    registerStateMachineNodeType();
    registerDataflowGraphDataType();
  });
}

void shutdownBehaviorLibrary() { releaseBehaviorSchema(); }

}  // namespace avatar::behavior
