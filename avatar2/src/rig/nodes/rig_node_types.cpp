/*
 * Fixes the registration sequence of the rig graph: value types first, then the io, variable,
 * direct constraint, solver constraint and flow node types.
 */
#include "rig/nodes/rig_node_types.h"

#include "rig/nodes/rig_constraint_nodes.h"
#include "rig/nodes/rig_flow_nodes.h"
#include "rig/nodes/rig_io_nodes.h"
#include "rig/nodes/rig_value_types.h"
#include "rig/nodes/rig_variable_nodes.h"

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
