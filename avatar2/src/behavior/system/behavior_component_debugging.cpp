/*
 * Turns a behaviour name, a graph name and a node index into live objects, so that a debugger can
 * mark a node or read the text of its values. The lookup runs from the linker's node to its
 * instance, then to the graph and the node inside it, and each step may come up empty. The break
 * and draw targets are remembered by name and looked up again when replaced, so no pointer to a
 * graph is kept between calls. Port values come from text the graph has recorded; property values
 * are asked of the node itself.
 */
#include "behavior/behavior.h"
#include "behavior/dataflow_graph.h"
#include "behavior/node_ref.h"
#include "behavior/string_ids.h"
#include "behavior/system/behavior_component.h"

namespace avatar::behavior::system {

using avatar::behavior::DataflowGraph;
using avatar::behavior::NodeInstance;
using avatar::behavior::NodeRef;

namespace {

// A port or array index as the node view counts them; out of its range when too large.
std::int32_t indexOf(std::uint64_t index) {
  // A plain cast could wrap a huge index onto a real port: 4294967296 would become 0. Here it
  // becomes 2147483647 instead.
  return index <= static_cast<std::uint64_t>(INT32_MAX) ? static_cast<std::int32_t>(index) : INT32_MAX;
}
std::int32_t arrayIndexOf(std::optional<std::uint64_t> index) {
  return index.has_value() ? indexOf(*index) : NodeRef::kNoIndex;
}

// The recorded text of an output record in the graph's last pass, or an empty view.
std::string_view recordedText(DataflowGraph& graph, const avatar::behavior::NodeOutputLink* output) {
  if (output == nullptr) return {};
  // The map is keyed by the address of the output record. The returned view borrows the graph's
  // text, so it must be used or copied before the graph changes that entry.
  const auto& texts = graph.debugValueStrings();
  const auto found = texts.find(output);
  return found != texts.end() ? std::string_view(found->second) : std::string_view();
}

}  // namespace

// An unknown behaviour, or one without an instance, gives null. An unknown graph name does not: it
// falls back to the main graph. The pointer is borrowed from the instance.
DataflowGraph* BehaviorComponent::findGraph(std::string_view behaviorName, std::string_view graphName) const {
  const StringTable::Id id = linker_.stringTable() != nullptr ? linker_.stringTable()->findId(behaviorName) : 0;
  if (id == 0) return nullptr;
  const std::shared_ptr<BehaviorLinker::Node> node = linker_.findNode(id);
  if (node == nullptr || node->behavior == nullptr) return nullptr;
  const auto& graphs = node->behavior->graphs();
  auto found = graphs.find(avatar::behavior::getStringId(graphName));
  if (found != graphs.end() && found->second != nullptr) return found->second.get();
  return node->behavior->mainGraph().get();
}

// The bound is checked in 64 bits before the index is narrowed to size_t.
NodeInstance* BehaviorComponent::nodeAt(const DataflowGraph& graph, std::uint64_t index) {
  const auto& nodes = graph.definition()->nodes();
  return index < nodes.size() ? nodes[static_cast<std::size_t>(index)].get() : nullptr;
}

// Empties the record before the caller looks for a new target, so a failed lookup leaves no target
// set. The result is null when the old behaviour no longer has an instance.
DataflowGraph* BehaviorComponent::takePreviousTarget(DebugTarget& target) const {
  DataflowGraph* previous = target.set ? findGraph(target.behavior, target.graph) : nullptr;
  target = DebugTarget();
  return previous;
}

// The old break is lifted first, so naming a node that does not exist simply turns the break off.
void BehaviorComponent::setGraphNodeToDebugBreak(std::string_view behaviorName, std::string_view graphName,
                                                 std::uint64_t nodeIndex) {
  if (DataflowGraph* previous = takePreviousTarget(debugBreak_)) previous->setDebugBreakNode(nullptr);
  DataflowGraph* graph = findGraph(behaviorName, graphName);
  NodeInstance* node = graph != nullptr ? nodeAt(*graph, nodeIndex) : nullptr;
  if (node == nullptr) return;
  graph->setDebugBreakNode(node);
  debugBreak_ = {std::string(behaviorName), std::string(graphName), true};
}

void BehaviorComponent::setGraphNodeOutputToDebugDraw(std::int32_t entityId, std::string_view behaviorName,
                                                      std::string_view graphName, std::uint64_t nodeIndex,
                                                      std::uint64_t outputIndex,
                                                      std::optional<std::uint64_t> arrayIndex,
                                                      const std::vector<avatar::behavior::DebugTransform>& transforms) {
  if (DataflowGraph* previous = takePreviousTarget(debugDraw_)) previous->clearDebugDrawRequest();
  DataflowGraph* graph = findGraph(behaviorName, graphName);
  NodeInstance* node = graph != nullptr ? nodeAt(*graph, nodeIndex) : nullptr;
  if (node == nullptr) return;
  // Orientation is stored x, y, z, w, so a 1 in slot 3 with zeros elsewhere means no rotation.
  avatar::behavior::DebugTransform identity;
  identity.orientation[3] = 1.0f;
  identity.scale[0] = identity.scale[1] = identity.scale[2] = 1.0f;
  graph->setDebugDrawRequest(entityId, node, outputIndex, arrayIndex, identity, transforms);
  debugDraw_ = {std::string(behaviorName), std::string(graphName), true};
}

void BehaviorComponent::setGraphEvaluationTraceRequested(bool requested) {
  // Dropped on both switching on and switching off, so an earlier trace is not taken for the
  // answer to a new request.
  trace_.reset();
  traceRequested_ = requested;
}

BehaviorComponent::FoundNode BehaviorComponent::findNode(std::string_view behaviorName, std::string_view graphName,
                                                        std::uint64_t nodeIndex) const {
  DataflowGraph* graph = findGraph(behaviorName, graphName);
  NodeInstance* node = graph != nullptr ? nodeAt(*graph, nodeIndex) : nullptr;
  return node != nullptr ? FoundNode{graph, NodeRef(*node)} : FoundNode{};
}

std::string_view BehaviorComponent::portValueString(bool input, std::string_view behaviorName,
                                                    std::string_view graphName, std::uint64_t nodeIndex,
                                                    std::uint64_t portIndex,
                                                    std::optional<std::uint64_t> arrayIndex) const {
  const FoundNode found = findNode(behaviorName, graphName, nodeIndex);
  if (found.graph == nullptr) return {};
  const std::int32_t port = indexOf(portIndex);
  const std::int32_t element = arrayIndexOf(arrayIndex);
  const avatar::behavior::NodeOutputLink* output = nullptr;
  if (input) {
    const auto link = found.node.inputLink(port, element);
    // Values are recorded per output, so an input shows the text of the output it reads; an
    // unlinked input gives an empty view.
    output = link ? link.link->sourceOutput : nullptr;
  } else {
    output = found.node.outputLink(port, element).link;
  }
  return recordedText(*found.graph, output);
}

std::string BehaviorComponent::nodePropertyValueString(std::string_view behaviorName, std::string_view graphName,
                                                       std::uint64_t nodeIndex, std::uint64_t propertyIndex) const {
  const FoundNode found = findNode(behaviorName, graphName, nodeIndex);
  return found.graph != nullptr ? found.node.propertyValueText(indexOf(propertyIndex)) : std::string();
}

}  // namespace avatar::behavior::system
