/*
 * Registers the value types and then the node types of rig graphs, one call per node family, so a
 * new family needs its own call in registerRigNodeTypes.
 */
#include "runtime_rig/nodes/RigNodeTypes.h"

#include "runtime_rig/nodes/RigConstraintNodes.h"
#include "runtime_rig/nodes/RigFlowNodes.h"
#include "runtime_rig/nodes/RigIoNodes.h"
#include "runtime_rig/nodes/RigValueTypes.h"
#include "runtime_rig/nodes/RigVariableNodes.h"

namespace runtime_rig {

void registerRigNodeTypes() {
  registerRigIoNodeTypes();
  registerRigVariableNodeTypes();
  registerDirectConstraintNodeTypes();
  registerSolverConstraintNodeTypes();
  registerRigFlowNodeTypes();
}

void registerRigGraphTypes() {
  registerRigGraphValueTypes();
  registerRigNodeTypes();
}

}  // namespace runtime_rig
