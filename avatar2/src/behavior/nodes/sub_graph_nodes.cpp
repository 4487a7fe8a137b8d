/*
 * Runs one dataflow graph inside another, through two node types. SubGraphNode takes its port
 * types from a named sub-graph when its properties are parsed and later builds an instance as
 * per-graph state, while SubGraphEvaluatorNode receives an instance through an input and checks
 * its ports on every evaluation. Both tie each graph input to a closure that pulls the enclosing
 * node's link, and both finish in evaluateOutputs. The closures must be set before the outputs are
 * evaluated, since the inner graph inputs get their values through them.
 */
#include "behavior/nodes/sub_graph_nodes.h"

#include "behavior/behavior.h"
#include "behavior/behavior_def_builder.h"
#include "behavior/data_type.h"
#include "behavior/dataflow_graph.h"
#include "behavior/i_dataflow_graph_def_builder.h"
#include "behavior/node_type_families.h"
#include "behavior/port_arrays.h"
#include "behavior/nodes/node_class.h"
#include "logger/logger.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using nodes::stateOf;
using GraphPointer = std::shared_ptr<DataflowGraph>;

// Graph input evaluation inside the instance pulls the enclosing node's input link.
DataflowGraph::InputEvaluator forwardTo(DataflowGraph* enclosing, NodeInputLink link) {
  // The link is captured by value, so the closure does not depend on the node's vector; the
  // enclosing graph is captured as a raw pointer and must outlive any call of the closure.
  return [enclosing, link](NodeEvalContext* context, const NodeOutputLink& output) {
    return context->fwdEvalNodeInputToParent(output, *enclosing, link);
  };
}

// Evaluates every output of the instance; the answer of the one being asked for.
bool evaluateOutputs(NodeEvalContext& context, const std::vector<NodeOutputLink>& outputs, DataflowGraph* instance) {
  bool answer = false;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const bool result = context.evaluateSubGraphOutput(outputs[i], instance, static_cast<std::int32_t>(i));
    // The requested output is recognised by address, so the vector passed in must be the node's
    // own and not a copy. If none matches, the answer stays false.
    if (context.requestedOutput() == &outputs[i]) answer = result;
  }
  return answer;
}

// The state is filled by SubGraphNode::instantiate, and the position of an output on the node is
// also its index in the inner graph.
bool evaluateSubGraph(NodeEvalContext& context, const SubGraphNode& node) {
  if (node.outputs.empty()) return false;
  return evaluateOutputs(context, node.outputs, stateOf(context, node).get());
}

// Gives false after reporting, so an evaluate function can report and fail in one return
// statement.
template <typename... Args>
bool report(NodeEvalContext& context, std::string_view format, const Args&... args) {
  context.reportErrorFormatted(static_cast<std::int32_t>(logger::Level::Critical), "SubGraphNodes", __LINE__, format,
                               args...);
  return false;
}

// Keeps the mismatch messages printable for a port that has no type.
const char* nameOf(const DataType* type) { return type != nullptr ? type->name.c_str() : "null"; }

// The first port whose type differs from the graph's, or -1.
template <typename Ports, typename Links>
std::int32_t firstMismatch(const Ports& ports, const Links& links) {
  for (std::size_t i = 0; i < links.size(); ++i)
    if (ports[i].dataType != links[i].dataType) return static_cast<std::int32_t>(i);
  return -1;
}

bool evaluateEvaluator(NodeEvalContext& context, const SubGraphEvaluatorNode& node) {
  if (!node.inputGraph.isLinked()) return report(context, "Input graph is not connected");
  GraphPointer instance;
  // A failed read, a null instance and an instance without a definition all end in the same
  // message.
  if (!context.getInputValue(node.inputGraph, &instance) || !instance || !instance->definition())
    return report(context, "Input graph is null");
  const DataflowGraphDef& definition = *instance->definition();
  const std::span<const GraphInput> graphInputs = definition.graphInputs();
  const std::span<const GraphOutput> graphOutputs = definition.graphOutputs();
  // Counts are compared before types because firstMismatch walks the node's links and uses the
  // same index on the graph's ports.
  if (graphInputs.size() != node.inputs.size())
    return report(context, "Inputs size mistmatch, graph: {}, subgraph: {}", graphInputs.size(), node.inputs.size());
  if (graphOutputs.size() != node.outputs.size())
    return report(context, "Outputs size mismatch, graph: {}, subgraph: {}", graphOutputs.size(), node.outputs.size());
  // The index reported is zero-based and names the first differing port; later mismatches show up
  // once this one is resolved.
  if (const std::int32_t i = firstMismatch(graphInputs, node.inputs); i != -1) {
    return report(context, "Input type mismatch for input {}, graph: {}, subgraph: {}", i,
                  nameOf(graphInputs[static_cast<std::size_t>(i)].dataType),
                  nameOf(node.inputs[static_cast<std::size_t>(i)].dataType));
  }
  if (const std::int32_t i = firstMismatch(graphOutputs, node.outputs); i != -1) {
    return report(context, "Output type mismatch for output {}, graph: {}, subgraph: {}", i,
                  nameOf(graphOutputs[static_cast<std::size_t>(i)].dataType),
                  nameOf(node.outputs[static_cast<std::size_t>(i)].dataType));
  }
  // Set again on each evaluation, because the instance arrives through an input and may differ
  // from the previous one.
  for (std::size_t j = 0; j < node.inputs.size(); ++j)
    instance->setInputEvaluator(static_cast<std::int32_t>(j), forwardTo(context.currentGraph(), node.inputs[j]));
  return evaluateOutputs(context, node.outputs, instance.get());
}

// The -1 stands where a single link's offset would go: these links live in a vector, reached
// through the array access built from the vector's own offset.
NodeTypeInput inputArray(std::int32_t offset) {
  NodeTypeInput inputs("inputs", dataTypeOf<RuntimeResolvedValue>, -1);
  inputs.array = vectorArrayAccess<NodeInputLink>(offset);
  return inputs;
}

NodeTypeOutput outputArray(std::int32_t offset) {
  NodeTypeOutput outputs("outputs", dataTypeOf<RuntimeResolvedValue>, -1);
  outputs.array = vectorArrayAccess<NodeOutputLink>(offset);
  return outputs;
}

}  // namespace

// An unset index or a sub-graph the builder does not find leaves the ports untouched and still
// counts as success.
bool SubGraphNode::onPropertiesParsed(BehaviorDefBuilder& builder) {
  if (graph.index == -1) return true;
  const std::shared_ptr<IDataflowGraphDefBuilder> sub = builder.findSubGraphBuilder(graph);
  if (!sub) return true;
  const std::span<const GraphInput> graphInputs = sub->graphInputs();
  const std::span<const GraphOutput> graphOutputs = sub->graphOutputs();
  // Resizing can move the links, which evaluateOutputs identifies by address, so the port counts
  // must be settled before anything holds on to those addresses.
  inputs.resize(graphInputs.size());
  outputs.resize(graphOutputs.size());
  for (std::size_t i = 0; i < graphInputs.size(); ++i) inputs[i].dataType = graphInputs[i].dataType;
  for (std::size_t i = 0; i < graphOutputs.size(); ++i) outputs[i].dataType = graphOutputs[i].dataType;
  return true;
}

// Reached through initState right after the state is default-constructed, so every early return
// leaves a null instance.
void SubGraphNode::instantiate(State& state, DataflowGraph& graph, const SubGraphNode& node) {
  Behavior* behavior = graph.behavior();
  if (node.graph.index == -1 || behavior == nullptr || !behavior->definition()) return;
  std::shared_ptr<const DataflowGraphDef> definition = behavior->definition()->getSubGraphDef(node.graph);
  if (!definition || firstMismatch(definition->graphInputs(), node.inputs) != -1 ||
      definition->graphInputs().size() != node.inputs.size())
    return;
  state = std::make_shared<DataflowGraph>(std::move(definition), behavior);
  for (std::size_t i = 0; i < node.inputs.size(); ++i) {
    // One refused evaluator discards the whole instance, so the state ends up either fully wired
    // or null.
    if (!state->setInputEvaluator(static_cast<std::int32_t>(i), forwardTo(&graph, node.inputs[i]))) {
      state.reset();
      return;
    }
  }
}

void registerSubGraphNodeTypes() {
  // The evaluator's graph port needs the graph value type, registered again later on.
  registerDataflowGraphDataType();
  {
    using Node = SubGraphNode;
    NodeTypeMembers members;
    members.name = "subGraph";
    members.inputs.push_back(inputArray(KYX_NODE_MEMBER_OFFSET(Node, inputs)));
    members.outputs.push_back(outputArray(KYX_NODE_MEMBER_OFFSET(Node, outputs)));
    members.properties.emplace_back("graph", dataTypeOf<SubGraphDefIndex>, KYX_NODE_MEMBER_OFFSET(Node, graph));
    // SubGraphNode has a State and its own onPropertiesParsed, so this call also installs the
    // state functions and the post-property hook; the evaluator node below gets neither.
    registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateSubGraph>);
  }
  using Node = SubGraphEvaluatorNode;
  NodeTypeMembers members;
  members.name = "subGraphEvaluator";
  members.inputs.emplace_back("inputGraph", dataTypeOf<GraphPointer>, KYX_NODE_MEMBER_OFFSET(Node, inputGraph));
  members.inputs.push_back(inputArray(KYX_NODE_MEMBER_OFFSET(Node, inputs)));
  members.outputs.push_back(outputArray(KYX_NODE_MEMBER_OFFSET(Node, outputs)));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateEvaluator>);
}

}  // namespace avatar::behavior
