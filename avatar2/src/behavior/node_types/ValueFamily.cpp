/*
 * Registers the value node types, from constants and dynamic stores to selection, boolean and
 * vector nodes, in a fixed order of calls.
 */
#include "behavior/NodeTypeFamilies.h"
#include "behavior/node_types/ConstNodes.h"
#include "behavior/node_types/DynamicStoreNodes.h"
#include "behavior/node_types/ValueNodes.h"

namespace avatar::behavior {

void registerValueNodeTypes() {
  node_types::registerConstNodes();
  node_types::registerDynamicStoreNodes();
  node_types::registerSelectByBoolNode();
  node_types::registerBooleanNodes();
  node_types::registerVectorNodes();
}

}  // namespace avatar::behavior
