/*
 * Owns a behavior's graphs and keeps the ports of sub-graph nodes in step with the graphs they
 * reference. Listeners placed on each new graph record its sub-graph nodes and map the referenced
 * graph's inputs and outputs to the port elements made for them. Those elements change when a
 * referenced graph gains or loses an input or output, and when a node's graph property is set. The
 * listeners capture this object's address, so it must not move while its graphs can still notify
 * it.
 */
#include "behavior/graph_def/behavior_def.h"

#include <algorithm>

#include "behavior/node_type.h"

namespace avatar::behavior::intermediate {
namespace {

// The graph reference is expected as the node's first property. The array and object checks must
// come before the cast, which is valid for a single primitive only.
PrimitivePropertyData* graphProperty(const NodeDef& node) {
  if (node.properties.empty() || node.properties.front()->isArray() || node.properties.front()->isObject())
    return nullptr;
  return static_cast<PrimitivePropertyData*>(node.properties.front().get());
}

IGraphDef* referencedGraph(const NodeDef& node) {
  const PrimitivePropertyData* property = graphProperty(node);
  return property != nullptr ? property->referencedGraph() : nullptr;
}

// Matches by address and destroys the element, so the caller's pointer is dangling afterwards.
template <typename Connection>
void eraseElement(Connection& port, const Connection* element) {
  std::erase_if(port.elements, [&](const Owned<Connection>& each) { return each.get() == element; });
}

}  // namespace

std::unique_ptr<IGraphDef> BehaviorDef::makeGraph(GraphDefType type, const GraphTypeDef* graphType,
                                                  std::string_view name) {
  if (type == GraphDefType::StateMachine) return std::make_unique<StateMachineDef>(std::string(name), graphType);
  return std::make_unique<DataflowGraphDef>(std::string(name), graphType);
}

IGraphDef* BehaviorDef::createMainGraph(GraphDefType type, const GraphTypeDef* graphType) {
  if (mainGraph_ && mainGraph_->type == GraphDefType::Dataflow) {
    // The records hold plain node pointers, so those of the old main graph must go before the
    // assignment below destroys its nodes.
    for (const auto& node : static_cast<DataflowGraphDef&>(*mainGraph_).nodes)
      std::erase_if(subGraphNodes_, [&](const SubGraphNodeInfo& info) { return info.node == node.get(); });
  }
  mainGraph_ = makeGraph(type, graphType, "main");
  // Watched before it is handed out, because a node added before the listeners exist would not be
  // recorded.
  watch(*mainGraph_);
  return mainGraph_.get();
}

IGraphDef* BehaviorDef::addGraph(GraphDefType type, const GraphTypeDef* graphType, std::string_view name) {
  graphs_.push_back(makeGraph(type, graphType, name));
  watch(*graphs_.back());
  return graphs_.back().get();
}

IGraphDef* BehaviorDef::findGraph(std::string_view name) const {
  // The main graph wins when names repeat; among the others the earliest added does.
  if (mainGraph_ && mainGraph_->name == name) return mainGraph_.get();
  for (const auto& graph : graphs_)
    if (graph->name == name) return graph.get();
  return nullptr;
}

// The result points into subGraphNodes_, so use it only until that list changes.
BehaviorDef::SubGraphNodeInfo* BehaviorDef::infoOf(const NodeDef& node) {
  for (SubGraphNodeInfo& info : subGraphNodes_)
    if (info.node == &node) return &info;
  return nullptr;
}

// Each listener is stored in the graph it captures, so that reference lasts as long as the
// listener.
void BehaviorDef::watch(IGraphDef& graph) {
  // Inputs and outputs of a graph appear on (and leave) every sub-graph node referencing it.
  graph.graphInputAddedListeners.push_back([this, &graph](GraphInputDef& input) {
    for (SubGraphNodeInfo& info : subGraphNodes_) {
      IGraphDef* referenced = referencedGraph(*info.node);
      // Nodes are matched by the name of the graph they reference, and one without an input port
      // is skipped.
      if (referenced == nullptr || referenced->name != graph.name || info.node->inputs.empty()) continue;
      // Keyed by the graph input so that the removal listener can find this element again. With
      // two nodes referencing the graph, one new input makes two elements, one on each node's
      // first port.
      info.inputConnections[&input] =
          info.node->inputs.front()->addElement(input.connection->name, input.connection->dataType);
    }
  });
  graph.graphOutputAddedListeners.push_back([this, &graph](GraphOutputDef& output) {
    for (SubGraphNodeInfo& info : subGraphNodes_) {
      IGraphDef* referenced = referencedGraph(*info.node);
      if (referenced == nullptr || referenced->name != graph.name || info.node->outputs.empty()) continue;
      info.outputConnections[&output] =
          info.node->outputs.front()->addElement(output.connection->name, output.connection->dataType);
    }
  });
  graph.graphInputRemovedListeners.push_back([this, &graph](GraphInputDef& input) {
    for (SubGraphNodeInfo& info : subGraphNodes_) {
      IGraphDef* referenced = referencedGraph(*info.node);
      auto found = info.inputConnections.find(&input);
      if (referenced == nullptr || referenced->name != graph.name || found == info.inputConnections.end()) continue;
      // Links to the element go first, while it still exists; erasing it earlier would leave them
      // pointing at a destroyed object. The cast holds because only dataflow graphs record nodes
      // here.
      static_cast<DataflowGraphDef*>(info.node->parent)->removeLinksTo(found->second);
      eraseElement(*info.node->inputs.front(), found->second);
      info.inputConnections.erase(found);
    }
  });
  graph.graphOutputRemovedListeners.push_back([this, &graph](GraphOutputDef& output) {
    for (SubGraphNodeInfo& info : subGraphNodes_) {
      IGraphDef* referenced = referencedGraph(*info.node);
      auto found = info.outputConnections.find(&output);
      if (referenced == nullptr || referenced->name != graph.name || found == info.outputConnections.end()) continue;
      // The same order as for inputs, here with the links that leave the element.
      static_cast<DataflowGraphDef*>(info.node->parent)->removeLinksFrom(found->second);
      eraseElement(*info.node->outputs.front(), found->second);
      info.outputConnections.erase(found);
    }
  });
  // A state machine can be referenced, so it gets the four listeners above, but only a dataflow
  // graph has the node listeners below.
  if (graph.type != GraphDefType::Dataflow) return;
  auto& dataflow = static_cast<DataflowGraphDef&>(graph);
  dataflow.nodeAddedListeners.push_back([this](NodeDef& node) {
    if (node.nodeType->name != subGraphNodeTypeName) return;
    if (PrimitivePropertyData* property = graphProperty(node)) {
      // Calling setValue on this property is what triggers the rebuild. The callback lives in the
      // node's own property, so its reference to the node does not outlive it.
      property->valueChangedCallback = [this, &node](const PrimitivePropertyData&) { rebuildSubGraphPorts(node); };
    }
    // Both maps start empty and are filled by the rebuild or by the listeners above.
    subGraphNodes_.push_back({&node, {}, {}});
  });
  dataflow.nodeRemovedListeners.push_back([this](NodeDef& node) {
    // Dropping the record keeps later graph changes from reaching a removed node.
    std::erase_if(subGraphNodes_, [&](const SubGraphNodeInfo& info) { return info.node == &node; });
  });
}

// The referenced graph changed: the node loses its links and its port elements, then
// gets one element per input and output of the graph it now references.
void BehaviorDef::rebuildSubGraphPorts(NodeDef& node) {
  static_cast<DataflowGraphDef*>(node.parent)->deleteNode(&node);
  SubGraphNodeInfo* info = infoOf(node);
  if (info == nullptr || node.inputs.empty() || node.outputs.empty()) return;
  node.inputs.front()->clearElements();
  node.outputs.front()->clearElements();
  // The maps point at the elements just cleared, so they are emptied with them.
  info->inputConnections.clear();
  info->outputConnections.clear();
  IGraphDef* referenced = referencedGraph(node);
  // With no graph referenced, the ports stay without elements.
  if (referenced == nullptr) return;
  // Filling the maps as the added listeners do lets a later removal find these elements too.
  for (const auto& input : referenced->graphInputs)
    info->inputConnections[input.get()] =
        node.inputs.front()->addElement(input->connection->name, input->connection->dataType);
  for (const auto& output : referenced->graphOutputs)
    info->outputConnections[output.get()] =
        node.outputs.front()->addElement(output->connection->name, output->connection->dataType);
}

}  // namespace avatar::behavior::intermediate
