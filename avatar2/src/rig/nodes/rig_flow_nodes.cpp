/*
 * Steers the walk of the rig graph: these nodes install no compile hook, they decide which
 * upstream nodes are entered and pass on the data func of their own reader. An upstream node thus
 * receives that offer as if it were linked to the reader directly.
 */
#include "rig/nodes/rig_flow_nodes.h"

#include "behavior/port_arrays.h"
#include "rig/nodes/rig_node_support.h"

namespace runtime_rig {
namespace {

using avatar::behavior::dataTypeOf;
using avatar::behavior::NodeTypeMembers;
using avatar::behavior::RuntimeResolvedValue;
using nodes::EvalContext;
using nodes::NodeEvalContext;
using nodes::NodeScope;

// Makes the input the pending one with the data func of the reader's link to the
// output, so that the input's upstream node takes the reader's offer.
void forwardOutput(EvalContext& rig, const NodeOutputLink& output, const NodeInputLink& input) {
  if (compiler::Node::Link* link = rig.compiler->currentNode().findOutput(&output))
    rig.compiler->setInputDataFunc(&input, link->dataFunc);
}

// The choice is made during compilation: with true, inputTrue is walked and the other branch adds
// nothing through this node.
bool evaluateSelect(NodeEvalContext& context, EvalContext& rig, SelectByBoolNodeV2& node) {
  NodeScope scope(rig, node);
  bool choice = false;
  // Read before the output's offer is forwarded, so that the boolean's own upstream does not take
  // it.
  context.getInputValue(node.inputValue, &choice);
  rig.setOutputDataFunc(&node.output, {});
  const NodeInputLink& chosen = choice ? node.inputTrue : node.inputFalse;
  forwardOutput(rig, node.output, chosen);
  return context.evaluateInput(node.output, chosen);
}

bool evaluateSequence(NodeEvalContext& context, EvalContext& rig, SequencedPassthroughNode& node) {
  NodeScope scope(rig, node);
  for (const NodeInputLink& input : node.input) {
    // pushNode clears the pending offer when a node is entered, so it is set again for each input;
    // set once before the loop, it would reach the first alone.
    forwardOutput(rig, node.output, input);
    context.evaluateInput(node.output, input);
  }
  return true;
}

}  // namespace

void registerRigFlowNodeTypes() {
  {
    using Node = SequencedPassthroughNode;
    NodeTypeMembers members;
    members.name = "SequencedPassthroughNode";
    // The input is a list with no single link to point at, so the offset is -1 and the array
    // access below reaches the elements.
    avatar::behavior::NodeTypeInput input("input", dataTypeOf<RuntimeResolvedValue>, -1);
    input.array = avatar::behavior::vectorArrayAccess<NodeInputLink>(KYX_NODE_MEMBER_OFFSET(Node, input));
    members.inputs.push_back(std::move(input));
    members.outputs.emplace_back("output", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, output));
    nodes::registerRigNode<Node, evaluateSequence>(std::move(members));
  }
  {
    using Node = SelectByBoolNodeV2;
    NodeTypeMembers members;
    members.name = "SelectByBoolV2";
    members.inputs.emplace_back("inputValue", dataTypeOf<bool>, KYX_NODE_MEMBER_OFFSET(Node, inputValue));
    members.inputs.emplace_back("inputTrue", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, inputTrue));
    members.inputs.emplace_back("inputFalse", dataTypeOf<RuntimeResolvedValue>,
                                KYX_NODE_MEMBER_OFFSET(Node, inputFalse));
    members.outputs.emplace_back("output", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, output));
    nodes::registerRigNode<Node, evaluateSelect>(std::move(members));
  }
}

}  // namespace runtime_rig
