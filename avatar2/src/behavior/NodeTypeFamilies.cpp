#include "behavior/NodeTypeFamilies.h"

// The node library registers its families here as it lands; until then each family is
// empty and the blend and clone lookups find nothing.
namespace avatar::behavior {

void registerAnimationNodeTypes() {}
void registerCloneNodeTypes() {}
void registerValueNodeTypes() {}
void registerBlendNodeTypes() {}
void registerMathExpressionNodeTypes() {}
void registerOscillatorNodeTypes() {}
void registerSubGraphNodeTypes() {}

const NodeType* findBlendNodeType(const DataType*) { return nullptr; }
const NodeType* findCloneNodeType(const DataType*) { return nullptr; }

}  // namespace avatar::behavior
