/*
 * Registers the value node types by calling each group's own registration in turn: constants,
 * dynamic stores, selection, booleans and vectors.
 */
#include "behavior/node_type_families.h"
#include "behavior/nodes/const_nodes.h"
#include "behavior/nodes/dynamic_store_nodes.h"
#include "behavior/nodes/value_nodes.h"

namespace avatar::behavior {

void registerValueNodeTypes() {
  nodes::registerConstNodes();
  nodes::registerDynamicStoreNodes();
  nodes::registerSelectByBoolNode();
  nodes::registerBooleanNodes();
  nodes::registerVectorNodes();
}

}  // namespace avatar::behavior
