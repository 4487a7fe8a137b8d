/*
 * Gives a graph input its value from outside its graph: from an output of another behaviour's main
 * graph, from a linked graph instance, or from a callback. constructState places a GraphInputState
 * in the graph's state memory and publishes it in the graph's input hooks; linkTo and unlink
 * change that state, and evaluate reads it to choose the source. The linked graph keeps a count of
 * links per output, raised by linkTo and lowered by unlink or destroyState, which is what holds a
 * mutable-reference output to one link. registerGraphIoNodeTypes hands these functions to the node
 * type registry.
 */
#include "behavior/graph_input_node.h"

#include <typeinfo>

#include "behavior/behavior.h"
#include "behavior/data_type.h"
#include "behavior/dataflow_graph.h"
#include "behavior/node_eval_context.h"
#include "behavior/node_type_families.h"
#include "behavior/node_type_registry.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "NodeTypes";

const NodeType* registeredGraphInput = nullptr;

// The output counts of the linked behaviour's main graph, when it still has one.
std::int32_t* linkCountOf(const GraphInputState& state) {
  // Null stands for no link, for a main graph that is gone and for an index past the counts;
  // callers then leave the counting out.
  if (!state.linkedBehavior || state.linkedOutputIndex < 0) return nullptr;
  DataflowGraph* main = state.linkedBehavior->mainGraph().get();
  if (main == nullptr) return nullptr;
  std::vector<std::int32_t>& counts = main->outputLinkCounts();
  if (static_cast<std::size_t>(state.linkedOutputIndex) >= counts.size()) return nullptr;
  return &counts[static_cast<std::size_t>(state.linkedOutputIndex)];
}

void constructState(void* memory, DataflowGraph* graph, NodeInstance* node) {
  auto& input = static_cast<GraphInputNode&>(*node);
  // The caller provides the memory, so the state is built in place, and destroyState runs the
  // destructor without freeing anything.
  auto* state = new (memory) GraphInputState();
  state->graph = graph;
  state->dataType = input.output.dataType;
  std::vector<GraphInputState*>& hooks = graph->graphInputHooks();
  if (input.graphInputIndex >= 0 && static_cast<std::size_t>(input.graphInputIndex) < hooks.size())
    hooks[static_cast<std::size_t>(input.graphInputIndex)] = state;
}

// A state that goes while linked gives its link back, so that the output can be
// linked again (a mutable-reference output takes one link only).
void destroyState(void* memory) {
  auto* state = static_cast<GraphInputState*>(memory);
  // The count is lowered before the destructor runs, since finding it needs linkedBehavior.
  if (std::int32_t* count = linkCountOf(*state); count != nullptr && *count > 0) --*count;
  state->~GraphInputState();
}

bool evaluate(NodeEvalContext* context, NodeInstance* node) {
  auto& input = static_cast<GraphInputNode&>(*node);
  auto& state =
      *reinterpret_cast<GraphInputState*>(context->graphStateMemory().data() + input.stateOffsetValue);
  // Sources are tried in a fixed order: linked behaviour, linked graph, value provider. A provider
  // set beside a link is therefore not called while the link stands, and with no source the result
  // is false.
  const NodeInputLink& linked = state.linkedSource;
  if (state.linkedBehavior && linked.isLinked())
    return context->evaluateInSubContext(input.output, state.linkedBehavior, linked);
  if (state.linkedGraph != nullptr && linked.isLinked())
    return context->evaluateInGraph(input.output, *state.linkedGraph, linked);
  if (state.valueProvider) return state.valueProvider(context, input.output);
  return false;
}

}  // namespace

// The checks come before the first write, so a refused link leaves the state and the counts as
// they were. Types are compared when both are known; a null type on either side passes.
bool GraphInputNode::linkTo(State& state, std::shared_ptr<Behavior> behavior, std::int32_t outputIndex) {
  if (!behavior) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Attempted to link to a null behavior.");
    return false;
  }
  if (state.graph != nullptr && behavior.get() == state.graph->behavior()) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Attempted to link behavior to itself.");
    return false;
  }
  DataflowGraph* main = behavior->mainGraph().get();
  if (main == nullptr || main->definition() == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Attempted to link to a behavior that does not have a main dataflow graph.");
    return false;
  }
  const std::span<const GraphOutput> outputs = main->definition()->graphOutputs();
  if (outputIndex < 0 || static_cast<std::size_t>(outputIndex) >= outputs.size()) return false;
  const GraphOutput& output = outputs[static_cast<std::size_t>(outputIndex)];
  std::int32_t& count = main->outputLinkCounts()[static_cast<std::size_t>(outputIndex)];
  const DataType* type = output.dataType;
  // With a count of 0 the first link passes and raises it to 1; a second is then refused. Outputs
  // of other types can feed several inputs.
  if (type != nullptr && type->isMutableReference && count > 0) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Attempted to link mutable-reference graph output of type '%s' and name '%s' to multiple inputs. "
                 "This is not allowed.",
                 type->name.c_str(), output.name.c_str());
    return false;
  }
  // A link between types that neither match nor convert could never deliver a value.
  if (state.dataType != nullptr && type != nullptr && state.dataType != type && !type->canConvertTo(state.dataType)) {
    type->checkConvertibleTo(state.dataType);
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Attempted to link graph output '%s' of type '%s' to a graph input of type '%s'.",
                 output.name.c_str(), type->name.c_str(), state.dataType->name.c_str());
    return false;
  }
  // From here the state shares ownership of the behaviour, which keeps output and count usable
  // below after the move.
  state.linkedBehavior = std::move(behavior);
  state.linkedGraph = nullptr;
  state.linkedOutputIndex = outputIndex;
  state.linkedSource = {output.link.sourceNode, output.link.sourceOutput, nullptr, output.link.sourceEvaluate};
  ++count;
  return true;
}

bool GraphInputNode::unlink(State& state) {
  // Has to come before the reset: the count is found through linkedBehavior and linkedOutputIndex.
  if (std::int32_t* count = linkCountOf(state)) --*count;
  state.linkedBehavior.reset();
  state.linkedGraph = nullptr;
  state.linkedSource = {};
  state.linkedOutputIndex = -1;
  return true;
}

const NodeType* graphInputNodeType() { return registeredGraphInput; }

void registerGraphIoNodeTypes() {
  NodeTypeMembers members;
  members.name = "graphInput";
  members.outputs.emplace_back("output", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(GraphInputNode, output));
  members.properties.emplace_back("graphInputIndex", dataTypeOf<std::int32_t>,
                                  KYX_NODE_MEMBER_OFFSET(GraphInputNode, graphInputIndex));
  NodeType type;
  type = std::move(members);
  type.evaluate = evaluate;
  type.instanceSize = sizeof(GraphInputNode);
  type.instanceAlignment = alignof(GraphInputNode);
  type.create = []() -> NodeInstance* { return new GraphInputNode(); };
  type.destroy = [](NodeInstance* node) { delete node; };
  type.stateSize = sizeof(GraphInputState);
  type.stateAlignment = alignof(GraphInputState);
  // Tells the registry where a node keeps its state offset, the value evaluate adds to the start
  // of the graph's state memory.
  type.stateOffsetMember = KYX_NODE_MEMBER_OFFSET(GraphInputNode, stateOffsetValue);
  type.constructState = constructState;
  type.destroyState = destroyState;
  registeredGraphInput = registerNodeType(type, typeid(GraphInputNode));
}

void registerBuiltinNodeTypes() {
  registerGraphIoNodeTypes();
  registerAnimationNodeTypes();
  registerCloneNodeTypes();
  registerValueNodeTypes();
  registerBlendNodeTypes();
  registerMathExpressionNodeTypes();
  registerOscillatorNodeTypes();
  registerSubGraphNodeTypes();
}

}  // namespace avatar::behavior
