/*
 * Builds a dataflow graph that runs a state machine as a blend between two sub-graph evaluators.
 * The state machine node feeds a graph to each evaluator plus one alpha, graph inputs fan out to
 * both evaluators, and each graph output with a known blend type comes from a blend node. Filling
 * from a definition wires this wrapper first and then records states and transitions by name only.
 * The final build resolves those names into a runtime machine, hands it to the state machine node
 * and then builds the graph, so filling has to come first.
 */
#include "behavior/json/behavior_state_machine_def_builder.h"

#include <string>

#include "behavior/behavior_def_builder.h"
#include "behavior/data_type.h"
#include "behavior/graph_input_node.h"
#include "core/profiling/source_log.h"
#include "behavior/node_ref.h"
#include "behavior/node_type_families.h"
#include "behavior/state_machine_node.h"
#include "behavior/graph_def/graph_defs.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"

namespace avatar::behavior {
namespace {

constexpr const char* kFillSource = "GraphBuilderFactory";
constexpr const char* kWiringSource = "StateMachine";

// Looks a port up by name and returns its link; element selects an entry of an array port, and the
// default leaves the index out.
NodeInputLink* inputOf(NodeInstance& node, std::string_view name, std::int32_t element = NodeRef::kNoIndex) {
  const NodeRef view(node);
  return view.inputLink(view.findInput(name), element).link;
}

NodeOutputLink* outputOf(NodeInstance& node, std::string_view name, std::int32_t element = NodeRef::kNoIndex) {
  const NodeRef view(node);
  return view.outputLink(view.findOutput(name), element).link;
}

// Accepts null so that the result of a lookup by name can be passed in unchecked.
void setType(NodeInputLink* link, const DataType* type) {
  if (link != nullptr) link->dataType = type;
}

void setType(NodeOutputLink* link, const DataType* type) {
  if (link != nullptr) link->dataType = type;
}

std::int32_t countOf(std::size_t size) { return static_cast<std::int32_t>(size); }

}  // namespace

// Only the three fixed nodes are made here. Clone and blend nodes depend on the inputs and outputs
// of the graph type and are added by buildWrapperGraph().
BehaviorStateMachineDefBuilder::BehaviorStateMachineDefBuilder(StringTable::Id name, const GraphTypeDef* graphType)
    : graphBuilder_(name, graphType) {
  stateMachineNode_ = graphBuilder_.addNodeOf<StateMachineNode>("stateMachineNode");
  firstSubGraph_ = graphBuilder_.addNodeByTypeName("subGraphEvaluator", "firstSubGraph");
  secondSubGraph_ = graphBuilder_.addNodeByTypeName("subGraphEvaluator", "secondSubGraph");
}

// States are keyed by name and the first one wins: adding a second state with the same name
// returns false and leaves the stored one untouched.
bool BehaviorStateMachineDefBuilder::addState(std::shared_ptr<BehaviorStateDefBuilder> state) {
  if (state == nullptr) return false;
  // The key is copied out before the pointer is given away, so it does not depend on a moved-from
  // state.
  const StringTable::Id name = state->name;
  return states_.try_emplace(name, std::move(state)).second;
}

// Unlike states, transitions are neither keyed nor checked for duplicates, and their end names are
// not looked up until build().
bool BehaviorStateMachineDefBuilder::addTransition(std::shared_ptr<BehaviorTransitionDefBuilder> transition) {
  if (transition == nullptr) return false;
  transitions_.push_back(std::move(transition));
  return true;
}

// Without a starting state this returns before touching the builder, so neither wiring nor states
// are added. If several states are flagged as starting, the first in the list is used.
void BehaviorStateMachineDefBuilder::fillStateMachine(const intermediate::StateMachineDef& machine) {
  const intermediate::StateDef* starting = nullptr;
  for (const auto& state : machine.states) {
    if (state->isStartingState) {
      starting = state.get();
      break;
    }
  }
  if (starting == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kFillSource, "State machine %s missing a starting state",
                 machine.name.c_str());
    return;
  }
  setStartingState(getStringId(starting->name));
  buildWrapperGraph();
  for (const auto& state : machine.states) {
    if (state->graph == nullptr) {
      KYX_LOG_AS(logger::Level::Critical, kFillSource, "State %s of state machine %s has no graph; it is left out",
                   state->name.c_str(), machine.name.c_str());
      continue;
    }
    // Only the name of the state's graph is kept; build() asks the behavior builder for the
    // definition itself.
    addState(std::make_shared<BehaviorStateDefBuilder>(
        BehaviorStateDefBuilder{getStringId(state->name), getStringId(state->graph->name)}));
  }
  for (const auto& transition : machine.transitions) {
    if (transition->from == nullptr || transition->to == nullptr) continue;
    addTransition(std::make_shared<BehaviorTransitionDefBuilder>(
        BehaviorTransitionDefBuilder{getStringId(transition->from->name), getStringId(transition->to->name),
                                     transition->event, transition->payloadType, transition->blendTimeSec}));
  }
}

void BehaviorStateMachineDefBuilder::buildWrapperGraph() {
  const DataType* graphType = dataTypeOf<std::shared_ptr<DataflowGraph>>;
  const DataType* floatType = dataTypeOf<float>;
  // Links are typed before anything is connected to them, here and for the blend nodes below.
  if (stateMachineNode_) {
    stateMachineNode_->outputFirstState.dataType = graphType;
    stateMachineNode_->outputSecondState.dataType = graphType;
    stateMachineNode_->outputAlpha.dataType = floatType;
  }
  for (NodeInstance* subGraph : {firstSubGraph_.get(), secondSubGraph_.get()})
    if (subGraph != nullptr) setType(inputOf(*subGraph, "inputGraph"), graphType);

  const std::span<const GraphInput> inputs = graphBuilder_.graphInputs();
  // Runs parallel to the graph inputs. A null entry means the input has no clone node, and
  // wireSubGraph() then connects the input node directly.
  std::vector<NodeInstance*> clones(inputs.size(), nullptr);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const NodeType* cloneType = findCloneNodeType(inputs[i].dataType);
    if (cloneType == nullptr) continue;
    std::shared_ptr<NodeInstance> clone = graphBuilder_.addNode(*cloneType, "cloneNode_" + std::to_string(i));
    if (!clone) continue;
    const NodeRef view(*clone);
    // One cloned output is enough for two consumers: the first evaluator reads the forwarded
    // output and the second reads clonedOutputs[0].
    view.resizeOutputArray(view.findOutput("clonedOutputs"), 1);
    graphBuilder_.forEachNodeLink(*clone);
    if (inputs[i].node) {
      auto& input = static_cast<GraphInputNode&>(*inputs[i].node);
      graphBuilder_.connect(&input, &input.output, inputOf(*clone, "input"));
    }
    clones[i] = clone.get();
  }

  // This must precede the output loop, because wireSubGraph() sizes the "outputs" arrays whose
  // elements that loop looks up.
  if (firstSubGraph_) wireSubGraph(firstSubGraph_.get(), clones, true);
  if (secondSubGraph_) wireSubGraph(secondSubGraph_.get(), clones, false);
  if (stateMachineNode_ && firstSubGraph_)
    graphBuilder_.connect(stateMachineNode_.get(), &stateMachineNode_->outputFirstState,
                          inputOf(*firstSubGraph_, "inputGraph"));
  if (stateMachineNode_ && secondSubGraph_)
    graphBuilder_.connect(stateMachineNode_.get(), &stateMachineNode_->outputSecondState,
                          inputOf(*secondSubGraph_, "inputGraph"));

  const std::span<const GraphOutput> outputs = graphBuilder_.graphOutputs();
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const DataType* type = outputs[i].dataType;
    const NodeType* blendType = findBlendNodeType(type);
    // A skipped output does not shift the others. With three outputs where the middle one has no
    // blend type, the nodes are blendNode_0 and blendNode_2, so a position in blendNodes_ is not
    // always an output index.
    if (blendType == nullptr) {
      KYX_LOG_AS(logger::Level::Critical, kWiringSource,
                   "No blend node for output '%s' of type '%s'; it is left unlinked", outputs[i].name.c_str(),
                   type != nullptr ? type->name.c_str() : "");
      continue;
    }
    std::shared_ptr<NodeInstance> blend = graphBuilder_.addNode(*blendType, "blendNode_" + std::to_string(i));
    if (!blend) continue;
    NodeInputLink* input0 = inputOf(*blend, "input0");
    NodeInputLink* input1 = inputOf(*blend, "input1");
    NodeInputLink* alpha = inputOf(*blend, "inputAlpha");
    NodeOutputLink* result = outputOf(*blend, "output");
    setType(input0, type);
    setType(input1, type);
    setType(result, type);
    setType(alpha, floatType);
    if (firstSubGraph_) {
      NodeOutputLink* first = outputOf(*firstSubGraph_, "outputs", countOf(i));
      setType(first, type);
      graphBuilder_.connect(firstSubGraph_.get(), first, input0);
    }
    if (secondSubGraph_) {
      NodeOutputLink* second = outputOf(*secondSubGraph_, "outputs", countOf(i));
      setType(second, type);
      graphBuilder_.connect(secondSubGraph_.get(), second, input1);
    }
    // Every blend node takes the same alpha, so all blended outputs move between the two states in
    // step.
    if (stateMachineNode_) graphBuilder_.connect(stateMachineNode_.get(), &stateMachineNode_->outputAlpha, alpha);
    graphBuilder_.connect(blend.get(), result, graphBuilder_.graphOutputLink(i));
    blendNodes_.push_back(std::move(blend));
  }
}

// Expects clones to have one entry per graph input, as it is indexed by input number. Sizes both
// port arrays of the evaluator to the graph's interface, then links input i to element i.
void BehaviorStateMachineDefBuilder::wireSubGraph(NodeInstance* subGraph, std::span<NodeInstance* const> clones,
                                                  bool firstSubGraph) {
  const std::span<const GraphInput> inputs = graphBuilder_.graphInputs();
  const NodeRef view(*subGraph);
  const std::int32_t inputsIndex = view.findInput("inputs");
  view.resizeInputArray(inputsIndex, countOf(inputs.size()));
  view.resizeOutputArray(view.findOutput("outputs"), countOf(graphBuilder_.graphOutputs().size()));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    NodeInstance* sourceNode = clones[i];
    NodeOutputLink* source = nullptr;
    if (sourceNode != nullptr) {
      source = firstSubGraph ? outputOf(*sourceNode, "forwardedOutput") : outputOf(*sourceNode, "clonedOutputs", 0);
    } else if (inputs[i].node) {
      sourceNode = inputs[i].node.get();
      source = &static_cast<GraphInputNode&>(*sourceNode).output;
    }
    NodeInputLink* element = view.inputLink(inputsIndex, countOf(i)).link;
    if (source == nullptr || element == nullptr) continue;
    if (source->dataType == nullptr) {
      KYX_LOG_AS(logger::Level::Critical, kWiringSource, "Assertion Failed (%s)",
                   "subGraphNodeInput.link->type != nullptr");
      KYX_LOG_AS(logger::Level::Fatal, kWiringSource, "Missing output link type!");
    }
    // The array element takes its type from whatever feeds it, which is why the source has to be
    // typed by this point.
    element->dataType = source->dataType;
    graphBuilder_.connect(sourceNode, source, element);
  }
}

// Turns the recorded names into a new machine on each call. States whose graph definition cannot
// be built are left out, along with transitions that touch them.
std::shared_ptr<DataflowGraphDef> BehaviorStateMachineDefBuilder::build(BehaviorDefBuilder& behaviorBuilder) {
  std::shared_ptr<BehaviorStateMachine> machine = BehaviorStateMachine::create(name());
  // Maps names to states held by the machine, so that transitions can be resolved by name below.
  std::unordered_map<StringTable::Id, BehaviorState*, IdHash> built(states_.size());
  for (const auto& [stateName, state] : states_) {
    std::shared_ptr<const DataflowGraphDef> graphDef = behaviorBuilder.buildGraphDef(state->graphName);
    if (!graphDef) continue;
    BehaviorState* made = machine->addState(state->name, std::move(graphDef));
    // The state was just appended, so it is the last one: if it is the third to be built, size is
    // 3 and the index is 2. Counting built states keeps the index right when earlier ones were
    // skipped.
    if (state->name == startingState_) machine->setStartingStateIndex(machine->states().size() - 1);
    built.emplace(state->name, made);
  }
  ::events::EventRegistry* events = ::events::getEventRegistry();
  // Needs a second pass, since a transition may point to a state that is built later than its
  // source.
  for (const auto& transition : transitions_) {
    auto from = built.find(transition->from);
    auto to = built.find(transition->to);
    if (from == built.end() || to == built.end() || events == nullptr) continue;
    from->second->addTransition(events->getEventId(transition->event), to->second, transition->blendTimeSec,
                                statemachine::SelfTarget::Keep);
  }
  // The node receives its machine before the graph builder runs, so the definition is built with
  // the machine in place.
  if (stateMachineNode_) stateMachineNode_->stateMachineImpl = std::move(machine);
  return graphBuilder_.build(behaviorBuilder);
}

}  // namespace avatar::behavior
