/*
 * Builds and edits the in-memory graphs of a parsed behaviour. A graph makes its inputs, outputs,
 * nodes and links in its arena and owns them through lists, while a link holds only raw pointers
 * to the two connections it joins. Connections are therefore compared by address, and links have
 * to go before the connections they point at. A new input, output or node enters its list first
 * and is then announced to listeners; a removed graph input or output is announced first and then
 * erased. Dataflow graphs add link clean-up and a name index for nodes.
 */
#include "behavior/graph_def/graph_defs.h"

#include <algorithm>

#include "behavior/data_type.h"
#include "behavior/graph_type_def.h"
#include "behavior/node_type.h"
#include "behavior/node_type_registry.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior::intermediate {
namespace {

// About what a node of the model takes (the node, three ports, a property and their
// lists' room) and a link (itself and the array element it may make).
constexpr std::size_t kNodeBytes =
    sizeof(NodeDef) + 3 * sizeof(InputConnection) + sizeof(PrimitivePropertyData) + 4 * sizeof(void*);
constexpr std::size_t kLinkBytes = sizeof(LinkDef) + sizeof(InputConnection) + sizeof(void*);

// Erasing a link leaves both connections alone, since its ends are raw pointers, and the links
// that stay keep their order.
template <typename Link, typename Predicate>
void eraseLinks(std::vector<Owned<Link>>& links, Predicate predicate) {
  std::erase_if(links, [&](const Owned<Link>& link) { return predicate(*link); });
}

// A port's connections that links can end at: its elements, its keyed elements, or itself.
template <typename Connection>
void collect(Connection& connection, std::unordered_set<const Connection*>& into) {
  // An array port's own address is left out: with three elements, three addresses go into the set
  // and the port's does not.
  if (connection.isArray) {
    for (const auto& element : connection.elements) into.insert(element.get());
  } else if (connection.isMap) {
    for (const auto& element : connection.keyedElements) into.insert(element.get());
  } else {
    into.insert(&connection);
  }
}

// Adds the ports of compound properties to the same two sets that deleteNode fills from the node's
// own ports. Other properties add nothing. isObject and isArray have to be tested before the
// casts, which check nothing themselves.
void collectProperty(const PropertyData& property, std::unordered_set<const InputConnection*>& inputs,
                     std::unordered_set<const OutputConnection*>& outputs) {
  if (!property.isObject()) return;
  auto collectObject = [&](const ObjectPropertyData& object) {
    for (const auto& input : object.inputs) collect(*input, inputs);
    for (const auto& output : object.outputs) collect(*output, outputs);
  };
  if (property.isArray()) {
    for (const auto& element : static_cast<const ObjectArrayPropertyData&>(property).elements) collectObject(*element);
  } else {
    collectObject(static_cast<const ObjectPropertyData&>(property));
  }
}

}  // namespace

// A graph input holds an OutputConnection because links inside the graph start at it. The
// connection keeps the address of this object's deprecatedNames, so the object must stay where it
// was built.
GraphInputDef::GraphInputDef(GraphElement* graph, std::string name, const DataType* type, std::string link,
                             bool fromTemplate)
    : GraphElement(graph, GraphElementType::GraphInput), defaultLink(std::move(link)), fromGraphType(fromTemplate) {
  connection = arena->make<OutputConnection>(this, std::move(name), type, &deprecatedNames, false, false);
}

// The mirror of GraphInputDef: links inside the graph end here, hence an InputConnection.
GraphOutputDef::GraphOutputDef(GraphElement* graph, std::string name, const DataType* type, bool fromTemplate)
    : GraphElement(graph, GraphElementType::GraphOutput), fromGraphType(fromTemplate) {
  connection = arena->make<InputConnection>(this, std::move(name), type, &deprecatedNames, false, false);
}

// The base constructor has already copied the arena from the graph, and the three lists draw on
// it, so the graph's arena must be set before a node is made. Only the address of the type is
// kept, so the type has to outlive the node.
NodeDef::NodeDef(GraphElement* graph, std::string nodeName, const NodeType& type)
    : GraphElement(graph, GraphElementType::Node),
      name(std::move(nodeName)),
      properties(arena->resource()),
      inputs(arena->resource()),
      outputs(arena->resource()),
      nodeType(&type) {
  properties.reserve(type.properties.size());
  for (const NodeTypeProperty& property : type.properties) properties.push_back(createPropertyData(property, this));
  createConnections(type, this, inputs, outputs);
}

IGraphDef::IGraphDef(GraphDefType graphType, std::string graphName, const GraphTypeDef* typeTemplate)
    : GraphElement(nullptr, GraphElementType::Graph), type(graphType), name(std::move(graphName)),
      graphType(typeTemplate) {
  // A graph has no parent, so the base constructor leaves arena null. It must be set before the
  // template's inputs and outputs are added, because they copy the pointer from their owner. No
  // listener can be registered yet, so these additions are announced to nobody.
  arena = &memory_;
  if (typeTemplate == nullptr) return;
  for (const auto& [inputName, inputType] : typeTemplate->inputs) addGraphInput(inputName, inputType, {}, true);
  for (const auto& [outputName, outputType] : typeTemplate->outputs) addGraphOutput(outputName, outputType, true);
}

GraphInputDef* IGraphDef::addGraphInput(std::string_view inputName, const DataType* dataType,
                                        std::string_view defaultLink, bool fromGraphType) {
  if (dataType == nullptr) KYX_LOG_AS(logger::Level::Critical, "IGraphDef", "Graph input DataType is null");
  graphInputs.push_back(arena->make<GraphInputDef>(this, std::string(inputName), dataType,
                                                        std::string(defaultLink), fromGraphType));
  // The list holds owning pointers, so this reference and the returned address stay valid when the
  // list grows, even if a listener adds further inputs.
  GraphInputDef& added = *graphInputs.back();
  for (const auto& listener : graphInputAddedListeners) listener(added);
  return &added;
}

GraphOutputDef* IGraphDef::addGraphOutput(std::string_view outputName, const DataType* dataType, bool fromGraphType) {
  if (dataType == nullptr) KYX_LOG_AS(logger::Level::Critical, "IGraphDef", "Graph output DataType is null");
  graphOutputs.push_back(arena->make<GraphOutputDef>(this, std::string(outputName), dataType, fromGraphType));
  GraphOutputDef& added = *graphOutputs.back();
  for (const auto& listener : graphOutputAddedListeners) listener(added);
  return &added;
}

bool IGraphDef::deleteGraphInput(GraphInputDef* input) {
  auto found = std::find_if(graphInputs.begin(), graphInputs.end(), [&](const auto& each) { return each.get() == input; });
  if (found == graphInputs.end()) {
    KYX_LOG_AS(logger::Level::Critical, "IGraphDef", "deleteGraphInput given graph input not in the graph input list");
    return false;
  }
  // Listeners run while the input still exists, so they can read it. They must not add or remove
  // inputs of this graph, since that could invalidate the iterator erased next.
  for (const auto& listener : graphInputRemovedListeners) listener(*input);
  graphInputs.erase(found);
  return true;
}

bool IGraphDef::deleteGraphOutput(GraphOutputDef* output) {
  auto found =
      std::find_if(graphOutputs.begin(), graphOutputs.end(), [&](const auto& each) { return each.get() == output; });
  if (found == graphOutputs.end()) {
    KYX_LOG_AS(logger::Level::Critical, "IGraphDef",
                 "deleteGraphOutput given graph output not in the graph output list");
    return false;
  }
  // Same order and same restriction on listeners as in deleteGraphInput.
  for (const auto& listener : graphOutputRemovedListeners) listener(*output);
  graphOutputs.erase(found);
  return true;
}

// The links of an input or output go first; one that is not in the lists is only
// compared, never read.
bool DataflowGraphDef::deleteGraphInput(GraphInputDef* input) {
  // Links that start at the input would keep a dangling source once the base class erases it. An
  // unknown pointer matches nothing here, and the base class then logs it and returns false.
  for (const auto& each : graphInputs)
    if (each.get() == input) removeLinksFrom(input->connection.get());
  return IGraphDef::deleteGraphInput(input);
}

bool DataflowGraphDef::deleteGraphOutput(GraphOutputDef* output) {
  for (const auto& each : graphOutputs)
    if (each.get() == output) removeLinksTo(output->connection.get());
  return IGraphDef::deleteGraphOutput(output);
}

NodeDef* DataflowGraphDef::addNode(std::string_view typeName, std::string_view nodeName) {
  const NodeType* nodeType = findNodeType(typeName);
  return nodeType != nullptr ? addNode(*nodeType, nodeName) : nullptr;
}

void DataflowGraphDef::reserve(std::size_t nodeCount, std::size_t linkCount) {
  arena->reserve(nodeCount * kNodeBytes + linkCount * kLinkBytes);
  // The vectors take a total capacity, so the present size is added: with 5 nodes and a nodeCount
  // of 10, nodes gets room for 15. The arena above is given only the bytes for the additional
  // objects.
  nodes.reserve(nodes.size() + nodeCount);
  nodesByName_.reserve(nodes.size() + nodeCount);
  links.reserve(links.size() + linkCount);
}

NodeDef* DataflowGraphDef::addNode(const NodeType& nodeType, std::string_view nodeName) {
  nodes.push_back(arena->make<NodeDef>(this, std::string(nodeName), nodeType));
  NodeDef& added = *nodes.back();
  // The key is a view of the node's own name, not of the nodeName argument, whose text may be gone
  // after the call. The name must therefore not change while it is indexed. A second node of the
  // same name is still added to nodes, but findNode keeps returning the first.
  nodesByName_.tryEmplace(added.name, &added);
  for (const auto& listener : nodeAddedListeners) listener(added);
  return &added;
}

NodeDef* DataflowGraphDef::findNode(std::string_view nodeName) const {
  NodeDef* const* found = nodesByName_.find(nodeName);
  return found != nullptr ? *found : nullptr;
}

LinkDef* DataflowGraphDef::addConnection(OutputConnection& source, InputConnection& target) {
  // Only a source of mutable-reference type pays for the scan of the links. The test goes by
  // connection address, so a second link from the same connection is refused, while one from
  // another element of the same array port is not.
  if (source.dataType != nullptr && source.dataType->isMutableReference) {
    for (const auto& link : links) {
      if (link->source == &source) {
        KYX_LOG_AS(logger::Level::Critical, "DataflowGraphDef",
                     "Output links of mutable reference type must not have more than one output connection.");
        return nullptr;
      }
    }
  }
  links.push_back(arena->make<LinkDef>(this, &source, &target));
  return links.back().get();
}

void DataflowGraphDef::deleteNode(NodeDef* node) {
  // Compares addresses only, so a pointer that is not in this graph is never dereferenced.
  if (std::none_of(nodes.begin(), nodes.end(), [&](const auto& each) { return each.get() == node; })) {
    KYX_LOG_AS(logger::Level::Critical, "DataflowGraphDef", "deleteNode given node not in graph nodes list");
    return;
  }
  std::unordered_set<const InputConnection*> inputs;
  std::unordered_set<const OutputConnection*> outputs;
  for (const auto& input : node->inputs) collect(*input, inputs);
  for (const auto& output : node->outputs) collect(*output, outputs);
  for (const auto& property : node->properties) collectProperty(*property, inputs, outputs);
  // One pass takes the links into the node and the next those out of it; a link with both ends in
  // the sets already goes in the first.
  eraseLinks(links, [&](const LinkDef& link) { return inputs.contains(link.target); });
  eraseLinks(links, [&](const LinkDef& link) { return outputs.contains(link.source); });
}

void DataflowGraphDef::removeLinksTo(const InputConnection* target) {
  eraseLinks(links, [&](const LinkDef& link) { return link.target == target; });
}

void DataflowGraphDef::removeLinksFrom(const OutputConnection* source) {
  eraseLinks(links, [&](const LinkDef& link) { return link.source == source; });
}

StateDef* StateMachineDef::findState(std::string_view stateName) const {
  // Scans in list order, so the first of several states with the same name wins.
  for (const auto& state : states)
    if (state->name == stateName) return state.get();
  return nullptr;
}

}  // namespace avatar::behavior::intermediate
