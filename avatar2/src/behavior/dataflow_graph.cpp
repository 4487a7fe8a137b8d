/*
 * Owns the memory of one running graph: a zeroed byte block in which each stateful node's type
 * constructs its state at the offset the definition assigned, and an array of value slots. Calls
 * that concern a graph input go through a table with one hook per input. The hooks start out null,
 * and an input whose hook is still null refuses to be linked, unlinked or given an evaluator.
 */
#include "behavior/dataflow_graph.h"

#include "behavior/graph_input_node.h"
#include "behavior/node_type.h"
#include "behavior/register_value_type.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Libraries/behavior/src/DataflowGraph";

}  // namespace

// Members are initialised in declaration order, so definition_ is already set when the later ones
// take their sizes from it. They must read the member, because the parameter has been moved from.
DataflowGraph::DataflowGraph(std::shared_ptr<const DataflowGraphDef> definition, Behavior* behavior)
    : behavior_(behavior),
      definition_(std::move(definition)),
      stateMemory_(static_cast<std::size_t>(definition_->stateSize()), std::byte{0}),
      // No block for a graph without links: an empty array's block ends where its
      // elements start, so nothing would point into it for a leak checker.
      linkValues_(definition_->linkValueCount() == 0
                      ? nullptr
                      : std::make_unique<LinkValue[]>(static_cast<std::size_t>(definition_->linkValueCount()))),
      linkValueCount_(static_cast<std::size_t>(definition_->linkValueCount())),
      graphInputHooks_(definition_->graphInputs().size(), nullptr),
      outputLinkCounts_(definition_->graphOutputs().size(), 0) {
  for (const std::shared_ptr<NodeInstance>& node : definition_->statefulNodes()) {
    const NodeType& type = *node->nodeType();
    // The callback receives this graph while its constructor still runs. The hook and count
    // vectors already have their full size by then, as the body starts after all members are
    // initialised.
    if (type.constructState != nullptr) type.constructState(stateMemory_.data() + *node->stateOffset(), this, node.get());
  }
}

DataflowGraph::~DataflowGraph() {
  // This body runs before the members are destroyed, so the state block and the definition are
  // still there for the callbacks.
  for (const std::shared_ptr<NodeInstance>& node : definition_->statefulNodes()) {
    const NodeType& type = *node->nodeType();
    if (type.destroyState != nullptr) type.destroyState(stateMemory_.data() + *node->stateOffset());
  }
}

bool DataflowGraph::linkInputTo(std::int32_t inputIndex, std::shared_ptr<Behavior> outputBehavior,
                                std::int32_t outputIndex) {
  // The definition's name lookups return -1 for an unknown name, so that value is logged here;
  // other indexes out of range just return false.
  if (inputIndex == -1 || outputIndex == -1 || outputBehavior == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Invalid input to DataflowGraph::linkInputTo: inputIndex=%d outputIndex=%d, outputBehavior=0x%p",
                 inputIndex, outputIndex, static_cast<void*>(outputBehavior.get()));
    return false;
  }
  if (inputIndex < 0 || static_cast<std::size_t>(inputIndex) >= graphInputHooks_.size()) return false;
  GraphInputState* hook = graphInputHooks_[static_cast<std::size_t>(inputIndex)];
  if (hook == nullptr) return false;
  return GraphInputNode::linkTo(*hook, std::move(outputBehavior), outputIndex);
}

bool DataflowGraph::unlinkInput(std::int32_t inputIndex) {
  if (inputIndex < 0 || static_cast<std::size_t>(inputIndex) >= graphInputHooks_.size()) return false;
  GraphInputState* hook = graphInputHooks_[static_cast<std::size_t>(inputIndex)];
  return hook != nullptr && GraphInputNode::unlink(*hook);
}

bool DataflowGraph::setInputEvaluator(std::int32_t inputIndex, InputEvaluator evaluator) {
  if (inputIndex < 0 || static_cast<std::size_t>(inputIndex) >= graphInputHooks_.size()) return false;
  GraphInputState* hook = graphInputHooks_[static_cast<std::size_t>(inputIndex)];
  if (hook == nullptr) return false;
  hook->valueProvider = std::move(evaluator);
  return true;
}

void DataflowGraph::setDebugDrawRequest(std::int32_t entityId, NodeInstance* node, std::uint64_t outputIndex,
                                        std::optional<std::uint64_t> arrayIndex, const DebugTransform& rootTransform,
                                        const std::vector<DebugTransform>& transforms) {
  // The values follow the field order of the struct, which puts the entity id last. The transforms
  // are copied, while the node is kept as a plain pointer.
  debugDrawRequest_ = {node, outputIndex, arrayIndex, rootTransform, transforms, entityId};
}

void registerDataflowGraphDataType() {
  // Until this runs, the type pointer for shared graphs is null.
  dataTypeOf<std::shared_ptr<DataflowGraph>> = registerValueType<std::shared_ptr<DataflowGraph>>("dataflowGraph", 1);
}

}  // namespace avatar::behavior
