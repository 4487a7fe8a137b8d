/*
 * Turns a finished node list into the layout that all instances of a graph share. One pass numbers
 * the value slots and places the node states, and later passes prepare input links and graph
 * outputs for direct reads. That order matters, because a link is read directly only if its source
 * output received no slot.
 */
#include "behavior/dataflow_graph_def.h"

#include <cstddef>
#include <unordered_set>

#include "behavior/data_type.h"
#include "behavior/flat_table.h"
#include "behavior/node_ref.h"
#include "behavior/node_type.h"

namespace avatar::behavior {
namespace {

using NodeSet = FlatTable<const NodeInstance*, bool>;

// Lets typed reads of the link skip the general path when nothing on it can differ from
// a plain call of the source: the source lies in this graph (its slot is numbered), has
// no slot and has its evaluate function resolved. A float output whose type evaluates it
// typed is read through that evaluation.
void resolveDirectRead(NodeInputLink& link, const NodeSet& graphNodes) {
  // Both fields are cleared first, so each early return below leaves the link on the general path.
  link.directReadType = nullptr;
  link.sourceEvaluateFloat = nullptr;
  if (!link.isLinked() || link.sourceEvaluate == nullptr || link.sourceOutput->slotIndex != -1) return;
  if (!graphNodes.contains(link.sourceNode)) return;
  link.directReadType = link.sourceOutput->dataType;
  const NodeType* type = link.sourceNode->nodeType();
  if (link.directReadType != dataTypeOf<float> || type == nullptr || type->evaluateFloat == nullptr) return;
  // The typed evaluation may stand in only when the link still calls the type's own evaluate
  // function; a negative offset means there is no such output.
  if (link.sourceEvaluate != type->evaluate || type->evaluateFloatOutput < 0) return;
  const auto* outputAddress = reinterpret_cast<const std::byte*>(link.sourceOutput);
  const auto* nodeAddress = reinterpret_cast<const std::byte*>(link.sourceNode);
  // The type names its float output by byte distance from the start of the node. With an offset of
  // 24, only a link whose source output lies 24 bytes into the node gets the typed function.
  if (outputAddress - nodeAddress == type->evaluateFloatOutput) link.sourceEvaluateFloat = type->evaluateFloat;
}

template <typename Port>
std::int32_t findByName(std::span<const Port> ports, std::string_view name) {
  for (std::size_t i = 0; i < ports.size(); ++i)
    if (ports[i].name == name) return static_cast<std::int32_t>(i);
  return -1;
}

}  // namespace

DataflowGraphDef::DataflowGraphDef(const GraphTypeDef* graphType, std::vector<std::shared_ptr<NodeInstance>> nodes,
                                   std::vector<StringTable::Id> nodeNames, std::vector<GraphInput> graphInputs,
                                   std::vector<GraphOutput> graphOutputs)
    : graphType_(graphType),
      graphInputs_(std::move(graphInputs)),
      graphOutputs_(std::move(graphOutputs)),
      nodes_(std::move(nodes)),
      nodeNames_(std::move(nodeNames)) {
  std::int32_t slot = 0;
  std::int32_t offset = 0;
  for (const std::shared_ptr<NodeInstance>& node : nodes_) {
    if (!node) continue;
    const NodeRef view(*node);
    std::int32_t consumers = 0;
    // The sum runs over all outputs of the node, and then each of them gets a slot, even one
    // nobody reads. Two outputs read once each give 2 consumers and so two slots.
    view.forEachOutputLink([&](const OutputLinkView& output) { consumers += output.link->consumerCount; });
    // A node read at most once in total is evaluated for its one reader only.
    if (consumers > 1) view.forEachOutputLink([&](const OutputLinkView& output) { output.link->slotIndex = slot++; });
    const NodeType& type = *node->nodeType();
    if (type.stateSize > 0) {
      // Rounds the offset up to the alignment: at offset 10 with alignment 8 the remainder is 2,
      // so 6 is added and the state starts at 16. With a size of 12 the next free offset is 28.
      if (type.stateAlignment > 0 && offset % type.stateAlignment > 0)
        offset += type.stateAlignment - offset % type.stateAlignment;
      if (std::int32_t* stateOffset = node->stateOffset()) *stateOffset = offset;
      offset += type.stateSize;
      statefulNodes_.push_back(node);
    }
  }
  linkValueCount_ = slot;
  stateSize_ = offset;
  // Holds the graph's own nodes, so that testing whether a link's source belongs to the graph
  // needs no scan of the list.
  NodeSet graphNodes;
  graphNodes.reserve(nodes_.size());
  for (const std::shared_ptr<NodeInstance>& node : nodes_)
    if (node) graphNodes.tryEmplace(node.get(), true);
  // Runs only after all slots are numbered, since a link's source may stand later in the node list
  // than its reader.
  const auto resolve = [&](const InputLinkView& input) { resolveDirectRead(*input.link, graphNodes); };
  for (const std::shared_ptr<NodeInstance>& node : nodes_)
    if (node) NodeRef(*node).forEachInputLink(resolve);
  // These links belong to the definition and not to a node, so the loop over the nodes does not
  // reach them.
  for (GraphOutput& output : graphOutputs_) resolveDirectRead(output.link, graphNodes);
}

std::int32_t DataflowGraphDef::findInputIndex(std::string_view name) const {
  return findByName(graphInputs(), name);
}

std::int32_t DataflowGraphDef::findOutputIndex(std::string_view name) const {
  return findByName(graphOutputs(), name);
}

std::vector<std::shared_ptr<NodeInstance>> DataflowGraphDef::findNodesByTypeNames(
    const std::unordered_set<std::string_view>& typeNames) const {
  std::vector<std::shared_ptr<NodeInstance>> found;
  for (const std::shared_ptr<NodeInstance>& node : nodes_)
    if (node && typeNames.contains(node->nodeType()->name)) found.push_back(node);
  return found;
}

std::int32_t DataflowGraphDef::indexOfNode(const NodeInstance* node) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].get() == node) return static_cast<std::int32_t>(i);
  return -1;
}

}  // namespace avatar::behavior
