/*
 * Runs a state machine as a graph node. constructState places a shared pointer to a started
 * machine in the graph's state memory, evaluate advances that machine by the frame's time and
 * writes the current state's graph, the target state's graph and a blend weight, and destroyState
 * stops it. The registration functions describe the node and its types to the registries. They
 * read data type handles when called, so the pose, float and machine types have to be registered
 * before the graph and node types that use them.
 */
#include "behavior/state_machine_node.h"

#include <new>
#include <typeinfo>

#include "behavior/behavior.h"
#include "behavior/behavior_pose.h"
#include "behavior/graph_type_registry.h"
#include "behavior/node_eval_context.h"
#include "behavior/node_type.h"
#include "behavior/node_type_registry.h"
#include "behavior/register_value_type.h"

namespace avatar::behavior {
namespace {

using MachineValue = std::shared_ptr<const BehaviorStateMachine>;

// Bit 0: a graph evaluated as a state; bit 1: the state being left.
constexpr std::uint8_t kStateFlags = 1;
// Both bits, 1 | 2 = 3: a state being left is still evaluated as a state.
constexpr std::uint8_t kLeavingStateFlags = 3;

// The state memory is raw bytes, so the reference is valid only between constructState and
// destroyState for this node.
StateMachineNode::State& stateOf(NodeEvalContext& context, const StateMachineNode& node) {
  return *reinterpret_cast<StateMachineNode::State*>(context.graphStateMemory().data() + node.stateOffsetValue);
}

// Needs a machine that has a current state, which evaluate ensures by calling update first. Either
// graph may be null; its flags are then skipped and the null is passed on.
void writeOutputs(NodeEvalContext& context, const StateMachineNode& node, BehaviorStateMachineInstance& instance) {
  const BehaviorTransitionAlgorithm& algorithm = instance.algorithm();
  BehaviorStateStrategy& current = *algorithm.currentStrategy();
  const std::shared_ptr<DataflowGraph>& first = current.ensureGraph(context.currentBehavior().get());
  context.setOutputValue(node.outputFirstState, first);
  float alpha = 0.0f;
  if (BehaviorStateStrategy* target = algorithm.nextStrategy()) {
    const std::shared_ptr<DataflowGraph>& second = target->ensureGraph(context.currentBehavior().get());
    if (first) first->setEvaluationFlags(kLeavingStateFlags);
    if (second) second->setEvaluationFlags(kStateFlags);
    context.setOutputValue(node.outputSecondState, second);
    // Dividing by the sum keeps alpha a fraction even when the two weights do not add up to 1:
    // target 1 and current 3 give 0.25.
    alpha = target->weight() / (target->weight() + current.weight());
  } else {
    if (first) first->setEvaluationFlags(kStateFlags);
    context.setOutputValue(node.outputSecondState, nullptr);
  }
  context.setOutputValue(node.outputAlpha, alpha);
}

}  // namespace

bool StateMachineNode::evaluate(NodeEvalContext* context, NodeInstance* base) {
  const auto& node = static_cast<const StateMachineNode&>(*base);
  const State& instance = stateOf(*context, node);
  if (instance == nullptr || !instance->update(context->deltaTime())) {
    // Without a current state there is no state graph to hand out.
    context->setOutputValue(node.outputFirstState, nullptr);
    // All three outputs are written on this path too, so readers do not meet graphs from an
    // earlier pass.
    context->setOutputValue(node.outputSecondState, nullptr);
    context->setOutputValue(node.outputAlpha, 0.0f);
    return true;
  }
  // The machine is the graph context just while its outputs are written; the push and pop must
  // stay paired.
  context->pushGraphContext(instance.get());
  writeOutputs(*context, node, *instance);
  context->popGraphContext();
  return true;
}

NodeInstance* StateMachineNode::create() { return new StateMachineNode(); }

void StateMachineNode::destroy(NodeInstance* node) { delete node; }

void StateMachineNode::constructState(void* memory, DataflowGraph* graph, NodeInstance* base) {
  auto* state = new (memory) State();
  const auto& node = static_cast<const StateMachineNode&>(*base);
  // Without a definition the slot keeps an empty pointer, which evaluate answers with null graphs
  // and a zero alpha.
  if (!node.stateMachineImpl) return;
  *state = std::make_shared<BehaviorStateMachineInstance>(node.stateMachineImpl);
  (*state)->start();
  // The machine has already been started when the graph and the behaviour's subscriptions learn of
  // it.
  graph->setBehaviorContext(*state);
  if (Behavior* behavior = graph->behavior()) behavior->subscribeToAll(state->get());
}

// Stops the machine explicitly, because dropping this pointer does not end it while another owner
// remains. The destructor is called by hand to match the placement new; the memory itself belongs
// to the caller.
void StateMachineNode::destroyState(void* memory) {
  auto* state = static_cast<State*>(memory);
  if (*state) (*state)->stop();
  state->~State();
}

void registerAnimGraphType() {
  registerGraphType({"animGraph", {}, {{"pose", dataTypeOf<std::shared_ptr<BehaviorPose>>}}});
}

void registerBehaviorStateMachineDataType() {
  dataTypeOf<MachineValue> = registerValueType<MachineValue>("behaviorStateMachine", 1);
}

void registerStateMachineNodeType() {
  NodeTypeMembers members;
  members.name = "stateMachine";
  members.outputs.emplace_back("outputFirstState", nullptr, KYX_NODE_MEMBER_OFFSET(StateMachineNode, outputFirstState));
  members.outputs.emplace_back("outputSecondState", nullptr,
                               KYX_NODE_MEMBER_OFFSET(StateMachineNode, outputSecondState));
  members.outputs.emplace_back("outputAlpha", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(StateMachineNode, outputAlpha));
  members.properties.emplace_back("stateMachineImpl", dataTypeOf<MachineValue>,
                                  KYX_NODE_MEMBER_OFFSET(StateMachineNode, stateMachineImpl));
  NodeType type;
  // Assigned before the fields below, so that it cannot overwrite them.
  type = std::move(members);
  type.evaluate = StateMachineNode::evaluate;
  type.instanceSize = sizeof(StateMachineNode);
  type.instanceAlignment = alignof(StateMachineNode);
  type.create = StateMachineNode::create;
  type.destroy = StateMachineNode::destroy;
  // The size and alignment are those of the shared pointer; the machine itself lives on the heap.
  type.stateSize = sizeof(StateMachineNode::State);
  type.stateAlignment = alignof(StateMachineNode::State);
  type.stateOffsetMember = KYX_NODE_MEMBER_OFFSET(StateMachineNode, stateOffsetValue);
  type.constructState = StateMachineNode::constructState;
  type.destroyState = StateMachineNode::destroyState;
  registerNodeType(type, typeid(StateMachineNode));
}

}  // namespace avatar::behavior
