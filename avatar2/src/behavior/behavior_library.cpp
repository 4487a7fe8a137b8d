#include "behavior/behavior_library.h"

#include <mutex>

#include "behavior/behavior_pose.h"
#include "behavior/builtin_data_types.h"
#include "behavior/dataflow_graph.h"
#include "behavior/graph_input_node.h"
#include "behavior/json/json_schema.h"
#include "behavior/state_machine_node.h"
#include "behavior/string_ids.h"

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
