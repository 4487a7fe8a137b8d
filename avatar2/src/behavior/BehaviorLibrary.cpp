#include "behavior/BehaviorLibrary.h"

#include "behavior/BehaviorPose.h"
#include "behavior/BuiltinDataTypes.h"
#include "behavior/DataflowGraph.h"
#include "behavior/GraphInputNode.h"
#include "behavior/GraphTypeRegistry.h"
#include "behavior/JsonSchema.h"
#include "behavior/StringIds.h"

namespace avatar::behavior {

void initializeBehaviorLibrary() {
  getStringId("main");
  registerBuiltinDataTypes();
  registerAnimationDataTypes();
  registerBuiltinNodeTypes();
  registerGraphType({"animGraph", {}, {{"pose", dataTypeOf<std::shared_ptr<BehaviorPose>>}}});
  registerDataflowGraphDataType();
}

void shutdownBehaviorLibrary() { releaseBehaviorSchema(); }

}  // namespace avatar::behavior
