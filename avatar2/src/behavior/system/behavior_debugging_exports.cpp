/*
 * Answers debugging queries about an entity's behaviours and passes debugging requests on to its
 * behaviour component. Each query by entity starts at componentOf, then asks the component, its
 * linker or a behaviour definition. Definitions found through an entity are returned as plain
 * pointers and value texts mostly as views, so they borrow from objects owned elsewhere, while a
 * trace is rebuilt as a separate tree. Two calls need no entity: building a definition from JSON
 * and creating a rig graph retargeter.
 */
#include <cstring>

#include "behavior/system/behavior_entry.h"
#include "behavior/behavior_def.h"
#include "behavior/dataflow_graph.h"
#include "behavior/node_type.h"
#include "kyxAvatar2/kyxAvatar2_BehaviorDebugging.h"
#include "rig/rig_graph_retargeter.h"
#include "assets/animation_items.h"
#include "entities/entity.h"

// The debugging functions skip the entry-point frame: no lock, no state checks, and
// an empty answer for whatever is missing.
namespace kyxAvatar2::behavior {
namespace {

using avatar::behavior::BehaviorDef;
using avatar::behavior::DataflowGraphDef;
using avatar::behavior::system::BehaviorComponent;
using TraceNode = BehaviorComponent::TraceNode;

// Null covers both an unknown entity and an entity without the component; callers treat the two
// alike.
BehaviorComponent* componentOf(kyxAvatar2EntityId id) {
  avatar::Entity* entity = avatar::Entity::find(id);
  return entity != nullptr ? entity->getComponent<BehaviorComponent>() : nullptr;
}

// Copies the trace tree depth first, one recursive call per level. A child shared by two parents
// is copied once for each. Null children are left out, but the rest keep their input index: with
// children at inputs 0, 1 and 2 and the middle one null, the copy holds two entries, still marked
// 0 and 2.
std::shared_ptr<const GraphEvaluationTraceNode> convert(const TraceNode& from) {
  auto to = std::make_shared<GraphEvaluationTraceNode>();
  to->name = avatar::behavior::stringOf(from.name);
  // The type name stays empty when the traced node or its type is missing.
  if (from.node != nullptr && from.node->nodeType() != nullptr) to->nodeTypeName = from.node->nodeType()->name;
  to->properties = from.properties;
  to->inputs = from.inputs;
  to->outputs = from.outputs;
  to->children.reserve(from.children.size());
  for (const auto& [child, inputIndex] : from.children)
    if (child != nullptr) to->children.emplace_back(convert(*child), inputIndex);
  return to;
}

// Keeps "no element" apart from element 0 while changing the integer type.
std::optional<std::uint64_t> elementOf(std::optional<std::size_t> arrayIndex) {
  return arrayIndex.has_value() ? std::optional<std::uint64_t>(*arrayIndex) : std::nullopt;
}

}  // namespace

std::size_t getNumBehaviors(kyxAvatar2EntityId entity) {
  const BehaviorComponent* component = componentOf(entity);
  return component != nullptr ? component->linker().nodeCount() : 0;
}

// The linker lists a name as soon as a link expression mentions it, so a name returned here may
// have no definition yet. An index past the end gives an empty view.
std::string_view getBehaviorDefName(kyxAvatar2EntityId entity, std::size_t index) {
  const BehaviorComponent* component = componentOf(entity);
  return component != nullptr ? component->linker().nodeNameAt(index) : std::string_view();
}

// Reads the definition from the item, not from an instance, so it also works for a behaviour that
// has not been instantiated. The raw pointer carries no ownership: it is good only while something
// else, such as the item, holds the definition.
const BehaviorDef* getBehaviorDef(kyxAvatar2EntityId entity, std::string_view behaviorName) {
  const BehaviorComponent* component = componentOf(entity);
  if (component == nullptr) return nullptr;
  const auto& linker = component->linker();
  const StringTable::Id id = linker.stringTable() != nullptr ? linker.stringTable()->findId(behaviorName) : 0;
  const auto node = id != 0 ? linker.findNode(id) : nullptr;
  return node != nullptr && node->item != nullptr ? node->item->getBehaviorDef().get() : nullptr;
}

// Unlike the lookups by entity, this one hands the caller shared ownership of the definition.
std::shared_ptr<const BehaviorDef> buildBehaviorFromJson(std::string_view json) {
  return avatar::behavior::buildBehaviorDefFromJson(json);
}

const DataflowGraphDef* getMainGraphDef(kyxAvatar2EntityId entity, std::string_view behaviorName) {
  const BehaviorDef* definition = getBehaviorDef(entity, behaviorName);
  return definition != nullptr ? definition->mainGraphDef().get() : nullptr;
}

const DataflowGraphDef* getSubGraphDef(kyxAvatar2EntityId entity, const avatar::behavior::SubGraphDefIndex& index,
                                       std::string_view behaviorName) {
  const BehaviorDef* definition = getBehaviorDef(entity, behaviorName);
  return definition != nullptr ? definition->getSubGraphDef(index).get() : nullptr;
}

// Graphs are matched by address, so an equal graph from another definition gives an empty name.
// The main graph is tested first; among the others the loop runs to the end, so the last matching
// id would win.
std::string_view getGraphDefName(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                 const DataflowGraphDef& graph) {
  const BehaviorDef* definition = getBehaviorDef(entity, behaviorName);
  if (definition == nullptr) return {};
  if (definition->mainGraphDef().get() == &graph) return avatar::behavior::stringOf(definition->mainGraphName());
  std::string_view name;
  for (const auto& [id, each] : definition->graphDefs())
    if (each.get() == &graph) name = avatar::behavior::stringOf(id);
  return name;
}

void setGraphNodeToDebugBreak(kyxAvatar2EntityId entity, std::string_view behaviorName, std::string_view graphName,
                              std::uint64_t nodeIndex) {
  if (BehaviorComponent* component = componentOf(entity))
    component->setGraphNodeToDebugBreak(behaviorName, graphName, nodeIndex);
}

void setGraphNodeOutputToDebugDraw(kyxAvatar2EntityId entity, std::string_view behaviorName, std::string_view graphName,
                                   std::uint64_t nodeIndex, std::uint64_t outputIndex,
                                   std::optional<std::size_t> arrayIndex,
                                   const std::vector<kyxAvatar2Transform>& transforms) {
  BehaviorComponent* component = componentOf(entity);
  if (component == nullptr) return;
  // The copy lets the component work with the graph library's own transform type; the host's
  // vector is only read during this call.
  std::vector<avatar::behavior::DebugTransform> copied;
  copied.reserve(transforms.size());
  for (const kyxAvatar2Transform& each : transforms) copied.push_back(avatar::behavior::system::api::debugTransformOf(each));
  component->setGraphNodeOutputToDebugDraw(entity, behaviorName, graphName, nodeIndex, outputIndex,
                                           elementOf(arrayIndex), copied);
}

void setNodeDebuggingStringsEnabled(kyxAvatar2EntityId entity, bool enabled) {
  if (BehaviorComponent* component = componentOf(entity)) component->setNodeDebuggingStringsEnabled(enabled);
}

void setGraphEvaluationTraceRequested(kyxAvatar2EntityId entity, bool requested) {
  if (BehaviorComponent* component = componentOf(entity)) component->setGraphEvaluationTraceRequested(requested);
}

// Null means no component or no trace yet. Every call converts the whole tree again, so hold on to
// the result instead of asking repeatedly.
std::shared_ptr<const GraphEvaluationTraceNode> getGraphEvaluationTrace(kyxAvatar2EntityId entity) {
  const BehaviorComponent* component = componentOf(entity);
  if (component == nullptr || component->graphEvaluationTrace() == nullptr) return nullptr;
  return convert(*component->graphEvaluationTrace());
}

// The view points at text recorded in the graph. Copy it if it must outlive the graph's next
// change.
std::string_view getNodeInputValueString(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                         std::string_view graphName, std::uint64_t nodeIndex, std::uint64_t inputIndex,
                                         std::optional<std::size_t> arrayIndex) {
  const BehaviorComponent* component = componentOf(entity);
  return component != nullptr ? component->nodeInputValueString(behaviorName, graphName, nodeIndex, inputIndex,
                                                                 elementOf(arrayIndex))
                              : std::string_view();
}

std::string_view getNodeOutputValueString(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                          std::string_view graphName, std::uint64_t nodeIndex,
                                          std::uint64_t outputIndex, std::optional<std::size_t> arrayIndex) {
  const BehaviorComponent* component = componentOf(entity);
  return component != nullptr ? component->nodeOutputValueString(behaviorName, graphName, nodeIndex, outputIndex,
                                                                  elementOf(arrayIndex))
                              : std::string_view();
}

// Writes the text as a terminated string, cut to the buffer when too long. The array index is
// accepted but ignored.
void getNodePropertyValueString(kyxAvatar2EntityId entity, std::string_view behaviorName, std::string_view graphName,
                                std::uint64_t nodeIndex, std::uint64_t propertyIndex, std::optional<std::size_t>,
                                kyxAvatar2DataBuffer_& buffer) {
  // Set before any check, so each early return reports an empty buffer.
  buffer.size = 0;
  const BehaviorComponent* component = componentOf(entity);
  if (buffer.capacity < 2 || buffer.data == nullptr || component == nullptr) return;
  const std::string text = component->nodePropertyValueString(behaviorName, graphName, nodeIndex, propertyIndex);
  const std::size_t capacity = static_cast<std::size_t>(buffer.capacity);
  char* bytes = reinterpret_cast<char*>(buffer.data);
  // strncpy fills the rest of the buffer with zeros, and writes no terminator when the text has
  // capacity or more characters. A last byte other than zero therefore means the text was cut.
  std::strncpy(bytes, text.c_str(), capacity);
  if (bytes[capacity - 1] != '\0') {
    bytes[capacity - 1] = '\0';
    // With capacity 8, "abcdefghij" is first copied as "abcdefgh" and ends up as "abcd...", dots
    // at 4 to 6 and the terminator at 7. Buffers of 2 or 3 bytes have no room for dots and just
    // end early.
    if (capacity >= 4) std::memset(bytes + capacity - 4, '.', 3);
  }
  // Reports the full capacity, padding included, and not the length of the text; readers find the
  // end by the terminator.
  buffer.size = buffer.capacity;
}

}  // namespace kyxAvatar2::behavior

namespace kyxAvatar2::runtime_rig {

// The definition and the pose are passed by shared pointer and moved on, while the two hierarchies
// are plain references that the caller must keep alive for the call.
std::shared_ptr<::runtime_rig::RigGraphRetargeter> GenerateRigGraph(
    std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph, const animation::Hierarchy& source,
    const animation::Hierarchy& target, std::shared_ptr<const animation::Pose> pose) {
  return ::runtime_rig::createRigGraphRetargeter(std::move(rigGraph), source, target, std::move(pose), 0);
}

}  // namespace kyxAvatar2::runtime_rig
