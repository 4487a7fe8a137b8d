#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "behavior/flat_table.h"
#include "behavior/graph_def/connections.h"
#include "behavior/graph_def/link_location.h"
#include "behavior/graph_def/property_data.h"

namespace avatar::behavior {
struct GraphTypeDef;
struct NodeType;
}  // namespace avatar::behavior

namespace avatar::behavior::intermediate {

enum class GraphDefType : std::int32_t { Dataflow = 0, StateMachine = 1 };

struct GraphInputDef : GraphElement {
  GraphInputDef(GraphElement* graph, std::string name, const DataType* type, std::string link, bool fromTemplate);

  std::string defaultLink;
  std::unordered_set<std::string> deprecatedNames;  // always empty
  Owned<OutputConnection> connection;               // the input's source side inside its graph
  bool fromGraphType;
};

struct GraphOutputDef : GraphElement {
  GraphOutputDef(GraphElement* graph, std::string name, const DataType* type, bool fromTemplate);

  std::unordered_set<std::string> deprecatedNames;
  Owned<InputConnection> connection;  // the output's sink side
  bool fromGraphType;
};

// A node of a parsed graph: one property-data object per property of its type and one
// connection per port.
struct NodeDef : GraphElement {
  NodeDef(GraphElement* graph, std::string nodeName, const NodeType& type);

  std::string name;
  OwnedList<PropertyData> properties;
  OwnedList<InputConnection> inputs;
  OwnedList<OutputConnection> outputs;
  const NodeType* nodeType;
};

struct LinkDef : GraphElement {
  LinkDef(GraphElement* graph, OutputConnection* from, InputConnection* to)
      : GraphElement(graph, GraphElementType::Link), source(from), target(to) {}

  OutputConnection* source;
  InputConnection* target;
};

class IGraphDef;

struct StateDef : GraphElement {
  StateDef(GraphElement* machine, std::string stateName, IGraphDef* played)
      : GraphElement(machine, GraphElementType::State), name(std::move(stateName)), graph(played) {}

  std::string name;
  IGraphDef* graph;
  bool isStartingState = false;
};

struct TransitionDef : GraphElement {
  TransitionDef(GraphElement* machine, StateDef* fromState, StateDef* toState, std::string eventName,
                std::string payload, float blendTime)
      : GraphElement(machine, GraphElementType::Transition),
        from(fromState),
        to(toState),
        event(std::move(eventName)),
        payloadType(std::move(payload)),
        blendTimeSec(blendTime) {}

  StateDef* from;
  StateDef* to;
  std::string event;
  std::string payloadType;
  float blendTimeSec;
};

// A parsed graph with its declared inputs and outputs, and the arena that holds its
// objects (kept until the graph goes).
class IGraphDef : public GraphElement {
  ModelArena memory_;

 public:
  IGraphDef(GraphDefType graphType, std::string graphName, const GraphTypeDef* typeTemplate);
  IGraphDef(const IGraphDef&) = delete;
  IGraphDef& operator=(const IGraphDef&) = delete;
  virtual ~IGraphDef() = default;
  virtual bool deleteGraphInput(GraphInputDef* input);
  virtual bool deleteGraphOutput(GraphOutputDef* output);

  GraphInputDef* addGraphInput(std::string_view name, const DataType* dataType, std::string_view defaultLink,
                               bool fromGraphType);
  GraphOutputDef* addGraphOutput(std::string_view name, const DataType* dataType, bool fromGraphType);

  GraphDefType type;
  std::string name;
  const GraphTypeDef* graphType;
  std::vector<Owned<GraphInputDef>> graphInputs;
  std::vector<Owned<GraphOutputDef>> graphOutputs;
  std::vector<std::function<void(GraphInputDef&)>> graphInputAddedListeners;
  std::vector<std::function<void(GraphInputDef&)>> graphInputRemovedListeners;
  std::vector<std::function<void(GraphOutputDef&)>> graphOutputAddedListeners;
  std::vector<std::function<void(GraphOutputDef&)>> graphOutputRemovedListeners;
};

class DataflowGraphDef : public IGraphDef {
 public:
  DataflowGraphDef(std::string graphName, const GraphTypeDef* typeTemplate)
      : IGraphDef(GraphDefType::Dataflow, std::move(graphName), typeTemplate) {}
  bool deleteGraphInput(GraphInputDef* input) override;
  bool deleteGraphOutput(GraphOutputDef* output) override;

  // Null when no node type has that name (or deprecated name).
  NodeDef* addNode(std::string_view typeName, std::string_view nodeName);
  NodeDef* addNode(const NodeType& nodeType, std::string_view nodeName);
  // Room for that many more nodes and links, so that adding them moves nothing.
  void reserve(std::size_t nodeCount, std::size_t linkCount);
  // The first node added under the name, or null.
  NodeDef* findNode(std::string_view nodeName) const;
  // Null when the source is of a mutable-reference type and already linked.
  LinkDef* addConnection(OutputConnection& source, InputConnection& target);
  // Removes every link of the node's connections; the node stays.
  void deleteNode(NodeDef* node);
  void removeLinksTo(const InputConnection* target);
  void removeLinksFrom(const OutputConnection* source);

  // The connection a location names; with createMissing, array and keyed elements are
  // made on demand (arrays up to kMaxPortArraySize elements).
  InputConnection* resolveInputLink(const LinkLocation& location, bool createMissing);
  OutputConnection* resolveOutputLink(const LinkLocation& location, bool createMissing);

  std::vector<Owned<NodeDef>> nodes;
  std::vector<Owned<LinkDef>> links;
  std::vector<std::function<void(NodeDef&)>> nodeAddedListeners;
  std::vector<std::function<void(NodeDef&)>> nodeRemovedListeners;

 private:
  // Views of the nodes' own names: links name their ends by node, and a large graph
  // would otherwise search its node list for every end.
  FlatTable<std::string_view, NodeDef*> nodesByName_;
};

class StateMachineDef : public IGraphDef {
 public:
  StateMachineDef(std::string graphName, const GraphTypeDef* typeTemplate)
      : IGraphDef(GraphDefType::StateMachine, std::move(graphName), typeTemplate) {}

  StateDef* findState(std::string_view stateName) const;

  std::vector<std::unique_ptr<StateDef>> states;
  std::vector<std::unique_ptr<TransitionDef>> transitions;
  bool isLegacyAnimStateMachine = false;
};

}  // namespace avatar::behavior::intermediate
