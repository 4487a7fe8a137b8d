/*
 * Records node evaluations as a tree: pushNode opens a record beneath the one on top of the stack,
 * and popNode fills in its texts and closes it. The tree owns the records through shared pointers,
 * while the stack holds plain pointers to those still open. Each push that is accepted needs its
 * own pop, innermost first, and a trace holds a single root.
 */
#include "behavior/evaluation_trace.h"

#include "behavior/dataflow_graph.h"
#include "behavior/node_ref.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Libraries/behavior/src/Node";

// Texts are looked up by the address of the output link; a null link or an output without a
// recorded text gives an empty string.
std::string recordedText(DataflowGraph& graph, const NodeOutputLink* output) {
  if (output == nullptr) return {};
  auto found = graph.debugValueStrings().find(output);
  return found != graph.debugValueStrings().end() ? found->second : std::string();
}

// Every port gets an entry even when unlinked, so entry positions match the type's member lists.
// An array port is represented by its element 0 alone.
void capture(NodeEvalContextEvaluationTrace::Node& record) {
  const NodeRef view(*record.node);
  const NodeTypeMembers& members = view.members();
  for (std::int32_t i = 0; i < view.propertyCount(); ++i)
    record.properties.emplace_back(view.propertyValueText(i), members.properties[static_cast<std::size_t>(i)].name);
  for (std::int32_t i = 0; i < view.inputCount(); ++i) {
    const InputLinkView link = view.inputLink(i, view.isInputArray(i) ? 0 : NodeRef::kNoIndex);
    // An input has no text of its own: it shows the one recorded for the output that feeds it.
    record.inputs.emplace_back(link ? recordedText(*record.graph, link.link->sourceOutput) : std::string(),
                               members.inputs[static_cast<std::size_t>(i)].name);
  }
  for (std::int32_t i = 0; i < view.outputCount(); ++i) {
    const OutputLinkView link = view.outputLink(i, view.isOutputArray(i) ? 0 : NodeRef::kNoIndex);
    record.outputs.emplace_back(link ? recordedText(*record.graph, link.link) : std::string(),
                                members.outputs[static_cast<std::size_t>(i)].name);
  }
}

}  // namespace

void NodeEvalContextEvaluationTrace::pushNode(NodeInstance* node, DataflowGraph* graph) {
  // With a root present and nothing open there is no parent to attach to, so a second root is
  // refused.
  if (root_ && stack_.empty()) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "`pushNode` called but the stack is empty");
    return;
  }
  auto record = std::make_shared<Node>();
  record->node = node;
  record->graph = graph;
  const DataflowGraphDef& definition = *graph->definition();
  const std::int32_t position = definition.indexOfNode(node);
  // A node that the graph's definition does not list gets the name 0.
  record->name = position >= 0 ? definition.nodeNames()[static_cast<std::size_t>(position)] : 0;
  if (!root_) {
    root_ = record;
  } else {
    Node& parent = *stack_.back();
    const NodeRef view(*parent.node);
    std::int32_t inputIndex = -1;
    // The first matching input wins: a node feeding inputs 1 and 3 is recorded under 1. The index
    // stays -1 when no examined link comes from the node.
    for (std::int32_t i = 0; i < view.inputCount() && inputIndex == -1; ++i) {
      const InputLinkView link = view.inputLink(i, view.isInputArray(i) ? 0 : NodeRef::kNoIndex);
      if (link && link.link->sourceNode == node) inputIndex = i;
    }
    parent.children.emplace_back(record, inputIndex);
  }
  stack_.push_back(record.get());
}

bool NodeEvalContextEvaluationTrace::popNode() {
  if (stack_.empty()) return false;
  // Reading the texts at the close includes those recorded since the push.
  capture(*stack_.back());
  stack_.pop_back();
  return true;
}

std::shared_ptr<NodeEvalContextEvaluationTrace::Node> NodeEvalContextEvaluationTrace::moveRootNode() {
  if (!stack_.empty()) KYX_LOG_AS(logger::Level::Warn, kSource, "moveRootNode called but stack isn't empty");
  return root_;
}

}  // namespace avatar::behavior
