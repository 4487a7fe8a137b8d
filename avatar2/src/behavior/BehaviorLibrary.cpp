#include "behavior/BehaviorLibrary.h"

#include "behavior/BehaviorPose.h"
#include "behavior/BuiltinDataTypes.h"
#include "behavior/DataflowGraph.h"
#include "behavior/GraphInputNode.h"
#include "behavior/JsonSchema.h"
#include "behavior/StateMachineNode.h"
#include "behavior/StringIds.h"

namespace avatar::behavior {

void initializeBehaviorLibrary() {
  getStringId("main");
  registerBuiltinDataTypes();
  registerAnimationDataTypes();
  registerBuiltinNodeTypes();
  registerAnimGraphType();
  registerBehaviorStateMachineDataType();
  registerStateMachineNodeType();
  registerDataflowGraphDataType();
}

void shutdownBehaviorLibrary() { releaseBehaviorSchema(); }

}  // namespace avatar::behavior
