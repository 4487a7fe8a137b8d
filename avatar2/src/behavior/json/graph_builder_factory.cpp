/*
 * Turns the parsed behavior model into a behavior definition by driving one behavior builder in
 * two passes. The first pass registers a graph builder with its inputs and outputs for each graph;
 * the second finds those builders again by name and fills them with nodes, property values and
 * links, or with states and transitions. Links use a table from model nodes to built ones, filled
 * while the graph's nodes are created. Problems with nodes, port sizes and properties are logged,
 * and building goes on.
 */
#include "behavior/json/graph_builder_factory.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "behavior/behavior_def_builder.h"
#include "behavior/json/behavior_state_machine_def_builder.h"
#include "behavior/data_type.h"
#include "behavior/dataflow_graph_def_builder.h"
#include "behavior/flat_table.h"
#include "behavior/graph_input_node.h"
#include "core/profiling/source_log.h"
#include "behavior/node_ref.h"
#include "behavior/json/property_parsers.h"
#include "behavior/graph_def/behavior_def.h"

namespace avatar::behavior {
namespace {

using intermediate::GraphDefType;
using intermediate::IGraphDef;
using intermediate::InputConnection;
using intermediate::LinkLocation;
using intermediate::NodeDef;
using intermediate::ObjectArrayPropertyData;
using intermediate::ObjectPropertyData;
using intermediate::OutputConnection;
using intermediate::PrimitiveArrayPropertyData;
using intermediate::PrimitivePropertyData;
using intermediate::PropertyData;

constexpr const char* kSource = "GraphBuilderFactory";
constexpr auto kError = logger::Level::Critical;

// The precision of "%.*s" is an int, and a view has no terminating zero to rely on.
int length(std::string_view text) { return static_cast<int>(text.size()); }
std::int32_t countOf(std::size_t size) { return static_cast<std::int32_t>(size); }

class Factory {
 public:
  explicit Factory(BehaviorDefBuilder& behavior) : behavior_(behavior) {}

  void createGraphBuilder(const IGraphDef& graph);
  void fillGraph(const IGraphDef& graph);

 private:
  void createNode(const NodeDef& node, DataflowGraphDefBuilder& graph);
  // Links the ends of a model link directly when both are ports of built nodes (or
  // elements of their array ports); false, having done nothing, for any other link,
  // which then goes through its locations by name.
  bool linkDirectly(const intermediate::LinkDef& link, DataflowGraphDefBuilder& graph) const;
  bool parseProperties(const intermediate::OwnedList<PropertyData>& properties, const NodeRef& view,
                       std::string_view nodeName);
  bool parseProperty(const PrimitivePropertyData& data, std::string_view nodeName, const PropertyValue& destination);
  void resizePorts(const NodeRef& view, const intermediate::OwnedList<InputConnection>& inputs,
                   const intermediate::OwnedList<OutputConnection>& outputs, std::string_view nodeName,
                   const std::string* propertyName);

  BehaviorDefBuilder& behavior_;
  // The built node of each model node that its name finds in the graph.
  FlatTable<const NodeDef*, NodeInstance*> built_;
};

// A connection that is a port of a node, or an element of one of its array ports: the
// node, the port's index and the element's (-1 for the port itself).
template <typename Connection>
struct PortOf {
  const NodeDef* node = nullptr;
  std::int32_t index = -1;
  std::int32_t element = -1;
};

// Compares addresses, not names, so two connections of the same name are told apart; -1 when the
// list does not hold the connection.
template <typename Connection>
std::int32_t positionIn(const intermediate::OwnedList<Connection>& list, const Connection* connection) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == connection) return countOf(i);
  return -1;
}

template <typename Connection>
PortOf<Connection> portOf(const Connection& connection,
                          const intermediate::OwnedList<Connection> NodeDef::*ports) {
  const Connection* port = &connection;
  std::int32_t element = -1;
  const intermediate::GraphElement* parent = connection.parent;
  // The third element of an array port at position 1 has that port as its parent, so element
  // becomes 2, port moves up to the array and the result is {node, 1, 2}. The array port itself
  // gives {node, 1, -1}.
  if (parent != nullptr && parent->elementType == connection.elementType) {
    port = static_cast<const Connection*>(parent);
    if (!port->isArray) return {};
    element = positionIn(port->elements, &connection);
    parent = port->parent;
  }
  // Map ports, and ports whose parent is not a node, give an empty result, which sends the link by
  // name.
  if (parent == nullptr || parent->elementType != intermediate::GraphElementType::Node || port->isMap) return {};
  const auto* node = static_cast<const NodeDef*>(parent);
  return {node, positionIn(node->*ports, port), element};
}

void Factory::createGraphBuilder(const IGraphDef& graph) {
  std::shared_ptr<IDataflowGraphDefBuilder> builder;
  if (graph.type == GraphDefType::StateMachine) {
    builder = std::make_shared<BehaviorStateMachineDefBuilder>(getStringId(graph.name), graph.graphType);
  } else {
    builder = std::make_shared<DataflowGraphDefBuilder>(getStringId(graph.name), graph.graphType);
  }
  behavior_.addGraph(builder);
  // Ports marked fromGraphType are left out; the builder received the graph type itself in its
  // constructor.
  for (const auto& input : graph.graphInputs)
    if (!input->fromGraphType) builder->addGraphInput(input->connection->name, input->connection->dataType, input->defaultLink);
  for (const auto& output : graph.graphOutputs)
    if (!output->fromGraphType) builder->addGraphOutput(output->connection->name, output->connection->dataType);
}

void Factory::fillGraph(const IGraphDef& graph) {
  if (graph.type == GraphDefType::StateMachine) {
    // A builder that is missing or of the other kind gives null here, and the graph stays unfilled
    // without a message.
    auto* machine = dynamic_cast<BehaviorStateMachineDefBuilder*>(behavior_.findGraph(getStringId(graph.name)).get());
    if (machine != nullptr) machine->fillStateMachine(static_cast<const intermediate::StateMachineDef&>(graph));
    return;
  }
  auto* dataflow = dynamic_cast<DataflowGraphDefBuilder*>(behavior_.findGraph(getStringId(graph.name)).get());
  if (dataflow == nullptr || graph.type != GraphDefType::Dataflow) return;
  const auto& definition = static_cast<const intermediate::DataflowGraphDef&>(graph);
  dataflow->reserveNodes(definition.nodes.size());
  built_.reserve(definition.nodes.size());
  // Creating a node also sizes its array ports, so this loop must finish before the first link is
  // made.
  for (const auto& node : definition.nodes) createNode(*node, *dataflow);
  for (const auto& link : definition.links) {
    if (link->source == nullptr || link->target == nullptr || linkDirectly(*link, *dataflow)) continue;
    dataflow->link(LinkLocation(*link->source, LinkLocation::kOutput), LinkLocation(*link->target, LinkLocation::kInput));
  }
  // The entries are plain pointers to this graph's nodes; the next graph starts with an empty
  // table.
  built_.clear();
}

bool Factory::linkDirectly(const intermediate::LinkDef& link, DataflowGraphDefBuilder& graph) const {
  const PortOf<OutputConnection> from = portOf(*link.source, &NodeDef::outputs);
  const PortOf<InputConnection> to = portOf(*link.target, &NodeDef::inputs);
  // A null node may be looked up here, ahead of the test below; it finds nothing, since createNode
  // stores only addresses of real nodes.
  NodeInstance* const* source = built_.find(from.node);
  NodeInstance* const* target = built_.find(to.node);
  if (from.index < 0 || to.index < 0 || source == nullptr || target == nullptr) return false;
  // As the look-up by name does: an array port stands for its first element.
  const NodeRef sourceView(**source);
  const NodeRef targetView(**target);
  const OutputLinkView output = sourceView.isOutputArray(from.index)
                                    ? sourceView.outputLink(from.index, std::max(from.element, 0))
                                    : sourceView.outputLink(from.index);
  const InputLinkView input = targetView.isInputArray(to.index)
                                  ? targetView.inputLink(to.index, std::max(to.element, 0))
                                  : targetView.inputLink(to.index);
  // Tested before anything is connected, so that the caller can still try the link by name.
  if (!output || !input) return false;
  graph.connectResolved(*source, output.link, input.link, *link.source, *link.target);
  return true;
}

void Factory::createNode(const NodeDef& node, DataflowGraphDefBuilder& graph) {
  // The model's node already holds its type: no look-up by name again.
  std::shared_ptr<NodeInstance> made = graph.addNode(*node.nodeType, node.name);
  if (made == nullptr) {
    // A second node of the name: nothing to fill, so it is left out.
    logUnableToCreate(node.nodeType->name, node.name);
    return;
  }
  // Only a named node is found by its name; any other takes the road by name, as before.
  if (!node.name.empty() && node.nodeType != graphInputNodeType()) built_.tryEmplace(&node, made.get());
  const NodeRef view(*made);
  // Values go in first, then the port arrays get their sizes, and only then are the node's links
  // visited, so that call runs on arrays of their final size.
  const bool parsed = parseProperties(node.properties, view, node.name);
  resizePorts(view, node.inputs, node.outputs, node.name, nullptr);
  graph.forEachNodeLink(*made);
  // The type's hook comes last, when values and port sizes are set. It is skipped if a property
  // failed to parse, though the node stays in the graph; a failed port resize does not hold it
  // back.
  if (parsed && node.nodeType->afterPropertiesParsed != nullptr) node.nodeType->afterPropertiesParsed(made.get(), behavior_);
}

// Sizes each array port to the number of elements the model lists, possibly 0. A failure is logged
// and the next port is tried; the caller is not told. A null propertyName means the ports of the
// node itself, otherwise those of an object property, and only changes the message.
void Factory::resizePorts(const NodeRef& view, const intermediate::OwnedList<InputConnection>& inputs,
                          const intermediate::OwnedList<OutputConnection>& outputs, std::string_view nodeName,
                          const std::string* propertyName) {
  auto report = [&](const char* direction) {
    if (propertyName == nullptr) {
      KYX_LOG_AS(kError, kSource, "Failed to resize %s array for node:\n%.*s", direction, length(nodeName),
                   nodeName.data());
    } else {
      KYX_LOG_AS(kError, kSource, "Failed to resize %s array for node:%.*s, Property:%s", direction,
                   length(nodeName), nodeName.data(), propertyName->c_str());
    }
  };
  for (std::size_t i = 0; i < inputs.size(); ++i)
    if (inputs[i]->isArray && !view.resizeInputArray(countOf(i), countOf(inputs[i]->elements.size())))
      report("input");
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i]->isArray && !view.resizeOutputArray(countOf(i), countOf(outputs[i]->elements.size())))
      report("output");
}

// Matches model properties to the type's by position, not by name, and descends into objects and
// arrays of objects through views of the nested groups. False when a value could not be parsed or
// a property array could not be resized, at any level.
bool Factory::parseProperties(const intermediate::OwnedList<PropertyData>& properties, const NodeRef& view,
                              std::string_view nodeName) {
  const std::int32_t count = view.propertyCount();
  // A mismatch is logged but does not make the result false. With 3 properties in the type and 2
  // in the model, positions 0 and 1 are filled and 2 is left untouched.
  if (countOf(properties.size()) != count) KYX_LOG_AS(kError, kSource, "Mismatched property sizes");
  bool ok = true;
  // Properties past the type's count have no member to go to.
  for (std::int32_t i = 0; i < count && i < countOf(properties.size()); ++i) {
    const PropertyData& property = *properties[static_cast<std::size_t>(i)];
    const std::string& name = property.descriptor->name;
    // The array must have its size before its elements are addressed; on failure the property is
    // skipped and the loop goes on with the next.
    auto resized = [&](std::size_t elements) {
      if (view.resizePropertyArray(i, countOf(elements))) return true;
      KYX_LOG_AS(kError, kSource, "Failed to resize property array for property '%s' on node '%.*s':\n",
                   name.c_str(), length(nodeName), nodeName.data());
      ok = false;
      return false;
    };
    // An array of objects answers true to both questions, so it must be tested before the two
    // single cases, or it would be cast to the wrong class.
    if (property.isObject() && property.isArray()) {
      const auto& array = static_cast<const ObjectArrayPropertyData&>(property);
      if (!resized(array.elements.size())) continue;
      // The call stands to the left of "&& ok" here and below, so it still runs after an earlier
      // failure and the remaining problems get logged too.
      for (std::size_t j = 0; j < array.elements.size(); ++j)
        ok = parseProperties(array.elements[j]->members, view.propertyGroup(i, countOf(j)), nodeName) && ok;
    } else if (property.isArray()) {
      const auto& array = static_cast<const PrimitiveArrayPropertyData&>(property);
      if (!resized(array.elements.size())) continue;
      for (std::size_t j = 0; j < array.elements.size(); ++j)
        ok = parseProperty(*array.elements[j], nodeName, view.property(i, countOf(j))) && ok;
    } else if (property.isObject()) {
      const auto& object = static_cast<const ObjectPropertyData&>(property);
      const NodeRef group = view.propertyGroup(i);
      ok = parseProperties(object.members, group, nodeName) && ok;
      resizePorts(group, object.inputs, object.outputs, nodeName, &name);
    } else {
      ok = parseProperty(static_cast<const PrimitivePropertyData&>(property), nodeName, view.property(i)) && ok;
    }
  }
  return ok;
}

bool Factory::parseProperty(const PrimitivePropertyData& data, std::string_view nodeName,
                            const PropertyValue& destination) {
  const std::string& name = data.descriptor->name;
  const DataType* type = data.descriptor->type;
  const PropertyParser parser = findPropertyParser(type);
  // The same message covers a type without a parser and an empty destination. A null type is
  // printed as an empty name.
  if (parser == nullptr || !destination) {
    KYX_LOG_AS(kError, kSource, "Failed to parse property '%s' on node '%.*s': parser not found for property type '%s'.",
                 name.c_str(), length(nodeName), nodeName.data(), type != nullptr ? type->name.c_str() : "");
    return false;
  }
  std::string error;
  // The parser writes through a raw address, so the type in the model's descriptor, which picks
  // the parser, has to agree with the member behind destination.
  if (parser(data, destination.data, behavior_, error)) return true;
  KYX_LOG_AS(kError, kSource, "Failed to parse property '%s' on node '%.*s'%s%s", name.c_str(), length(nodeName),
               nodeName.data(), error.empty() ? "" : ":\n\t", error.c_str());
  return false;
}

}  // namespace

// Graph builders are all registered before any graph is filled, because property parsers and node
// hooks receive the behavior builder and can then find a graph that comes later in the list. The
// main graph may be null.
std::shared_ptr<const BehaviorDef> buildBehaviorDef(const intermediate::BehaviorDef& behavior) {
  BehaviorDefBuilder builder;
  for (const auto& [key, value] : behavior.metadata()) builder.metadata().emplace(key, value);
  Factory factory(builder);
  if (behavior.mainGraph() != nullptr) factory.createGraphBuilder(*behavior.mainGraph());
  for (const auto& graph : behavior.graphs()) factory.createGraphBuilder(*graph);
  if (behavior.mainGraph() != nullptr) factory.fillGraph(*behavior.mainGraph());
  for (const auto& graph : behavior.graphs()) factory.fillGraph(*graph);
  return builder.build();
}

}  // namespace avatar::behavior
