#pragma once

namespace avatar::behavior {

struct DataType;
struct NodeType;

// The node library's families, registered in this order after "graphInput".
void registerAnimationNodeTypes();
void registerCloneNodeTypes();
void registerValueNodeTypes();
void registerBlendNodeTypes();
void registerMathExpressionNodeTypes();
void registerOscillatorNodeTypes();
void registerSubGraphNodeTypes();

// The blend and clone node types of a value type; none until their families register them.
const NodeType* findBlendNodeType(const DataType* type);
const NodeType* findCloneNodeType(const DataType* type);

}  // namespace avatar::behavior
