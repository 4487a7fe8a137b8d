#include "behavior/node_type_families.h"
#include "behavior/nodes/const_nodes.h"
#include "behavior/nodes/dynamic_store_nodes.h"
#include "behavior/nodes/value_nodes.h"

namespace avatar::behavior {

void registerValueNodeTypes() {
  node_types::registerConstNodes();
  node_types::registerDynamicStoreNodes();
  node_types::registerSelectByBoolNode();
  node_types::registerBooleanNodes();
  node_types::registerVectorNodes();
}

}  // namespace avatar::behavior
