/*
 * Assembles a graph definition: nodes are created and named, textual locations are resolved to
 * links inside those nodes, and each pair of links is connected after a type check. A graph input
 * is represented by a node of its own, while a graph output is a bare input link held by the
 * builder. Every node handle shares ownership of one store, so a single handle keeps all nodes
 * alive. Building refuses a graph with a cycle and otherwise hands the lists to a new definition.
 */
#include "behavior/dataflow_graph_def_builder.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "behavior/data_type.h"
#include "behavior/dataflow_graph_def.h"
#include "behavior/graph_input_node.h"
#include "behavior/graph_type_def.h"
#include "behavior/node_ref.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "DataflowGraph";

void logLinkFailure(const intermediate::LinkLocation& output, const intermediate::LinkLocation& input) {
  KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to link '%s' to '%s'.", output.text.c_str(),
               input.text.c_str());
}

constexpr const char* kTypedSource = "DataflowGraph-inl";

// The %.*s format takes its length as an int, and a string_view need not end in a null character.
int length(std::string_view text) { return static_cast<int>(text.size()); }

bool allDigits(std::string_view text) {
  // An empty key is no index; without this test the loop would accept it.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The element index of a key made only of digits; -1 when it does not fit 32 bits.
std::int32_t digitIndex(std::string_view key) {
  std::int64_t value = 0;
  for (char c : key) {
    value = value * 10 + (c - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the key is.
    // "2147483647" passes, "2147483648" gives -1, and "007" gives 7.
    if (value > INT32_MAX) return -1;
  }
  return static_cast<std::int32_t>(value);
}

// The compound property group the location's path leads to from the node, or an empty
// view after logging the step that is missing.
NodeRef compoundOnPath(NodeRef view, const intermediate::LinkLocation& location) {
  // Each step descends one level: an empty key selects the property's own group, any other key an
  // element of it. An empty path returns the starting view.
  for (const auto& [property, key] : location.path) {
    const std::int32_t index = view.findProperty(property);
    NodeRef next;
    if (index != -1) {
      if (key.empty()) {
        next = view.propertyGroup(index);
      } else {
        // A key made only of digits is taken as a position and is not tried as a name, so "12"
        // selects element 12.
        const std::int32_t element = allDigits(key) ? digitIndex(key) : view.propertyByKey(index, key);
        if (element != -1) next = view.propertyGroup(index, element);
      }
    }
    if (!next) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Member '%s' with array key '%s' not found for link '%s'",
                   property.c_str(), key.c_str(), location.text.c_str());
      return NodeRef();
    }
    view = next;
  }
  return view;
}

}  // namespace

void logNodeTypeNotFound(std::string_view nodeName) {
  KYX_LOG_AS(logger::Level::Critical, kTypedSource, "Node type not found, node name: %.*s", length(nodeName),
               nodeName.data());
}

void logUnableToCreate(std::string_view typeName, std::string_view nodeName) {
  KYX_LOG_AS(logger::Level::Critical, kTypedSource, "Unable to create node of type %.*s, node name: %.*s",
               length(typeName), typeName.data(), length(nodeName), nodeName.data());
}

DataflowGraphDefBuilder::DataflowGraphDefBuilder(StringTable::Id name, const GraphTypeDef* graphType)
    : name_(name != 0 ? name : getStringId("main")), graphType_(graphType) {
  // Without a graph type the builder starts with no ports; they can still be added one at a time.
  if (graphType_ == nullptr) return;
  graphInputs_.reserve(graphType_->inputs.size());
  graphOutputs_.reserve(graphType_->outputs.size());
  for (const auto& [inputName, type] : graphType_->inputs) addGraphInput(inputName, type, {});
  for (const auto& [outputName, type] : graphType_->outputs) addGraphOutput(outputName, type);
}

void DataflowGraphDefBuilder::addGraphInput(std::string_view name, const DataType* type, std::string_view defaultLink) {
  std::shared_ptr<NodeInstance> node;
  if (const NodeType* inputType = graphInputNodeType()) {
    node = addNode(*inputType, name);
    if (node) {
      auto& input = static_cast<GraphInputNode&>(*node);
      input.output.dataType = type;
      // Taken before the entry is appended below, so it equals the input's own position: 0 for the
      // first, 1 for the second.
      input.graphInputIndex = static_cast<std::int32_t>(graphInputs_.size());
    }
  } else {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to create node '%.*s', unknown type '%.*s'.", length(name),
                 name.data(), 10, "graphInput");
  }
  // The entry is appended even when no node could be made, which keeps the positions of later
  // inputs in step with their order of declaration.
  graphInputs_.push_back({std::string(name), type, std::move(node), std::string(defaultLink)});
}

void DataflowGraphDefBuilder::addGraphOutput(std::string_view name, const DataType* type) {
  GraphOutput output{std::string(name), type, {}};
  // The type is set on the link as well as the port, because connecting compares the types of
  // links.
  output.link.dataType = type;
  graphOutputs_.push_back(std::move(output));
}

DataflowGraphDefBuilder::NodeStore::~NodeStore() {
  // Nodes are raw pointers here, so each is released through the function of the type that created
  // it. This happens when the last handle to the store is dropped.
  for (const auto& [node, destroy] : nodes) destroy(node);
}

void DataflowGraphDefBuilder::reserveNodes(std::size_t count) {
  store_->nodes.reserve(store_->nodes.size() + count);
  nodes_.reserve(nodes_.size() + count);
  nodeNames_.reserve(nodeNames_.size() + count);
  // The node list is never shorter than the name table, so its size is enough for the names too.
  nodesByName_.reserve(nodes_.size() + count);
}

std::shared_ptr<NodeInstance> DataflowGraphDefBuilder::addNode(const NodeType& type, std::string_view name) {
  const StringTable::Id id = getStringId(name);
  // Graph-input nodes and nodes with id 0 stay out of the name table. An input may therefore share
  // its name with an ordinary node, and several unnamed nodes can exist side by side.
  const bool named = &type != graphInputNodeType() && id != 0;
  if (named && nodesByName_.contains(id)) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to create node '%.*s', node with the name already exists.",
                 length(name), name.data());
    return nullptr;
  }
  NodeInstance* made = type.create();
  if (made == nullptr) return nullptr;
  made->setNodeType(&type);
  store_->nodes.emplace_back(made, type.destroy);
  // This handle points at the node but counts references on the store, so the node is destroyed
  // with the store and not by itself.
  std::shared_ptr<NodeInstance> node(store_, made);
  nodes_.push_back(node);
  // Names are kept parallel to the nodes, so unnamed nodes are entered as well.
  nodeNames_.push_back(id);
  // The node has already been appended, so its position is the size less one.
  if (named) nodesByName_.tryEmplace(id, nodes_.size() - 1);
  return node;
}

std::shared_ptr<NodeInstance> DataflowGraphDefBuilder::addNodeByTypeName(std::string_view typeName,
                                                                         std::string_view name) {
  const NodeType* type = findNodeType(typeName);
  if (type == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to create node '%.*s', unknown type '%.*s'.", length(name),
                 name.data(), length(typeName), typeName.data());
    return nullptr;
  }
  return addNode(*type, name);
}

std::shared_ptr<NodeInstance> DataflowGraphDefBuilder::findNode(StringTable::Id name) const {
  // The table stores positions in the node list, not pointers. Graph-input nodes cannot be found
  // this way.
  const std::size_t* found = nodesByName_.find(name);
  return found != nullptr ? nodes_[*found] : nullptr;
}

// Copies the declared port types onto the node's links. It has to run before the links are
// connected, as a link without a type is rejected; running it afterwards would overwrite types
// that were deduced while connecting.
void DataflowGraphDefBuilder::forEachNodeLink(NodeInstance& node) const {
  const NodeRef view(node);
  view.forEachInputLink([](const InputLinkView& link) { link.link->dataType = link.port->type; });
  view.forEachOutputLink([](const OutputLinkView& link) { link.link->dataType = link.port->type; });
}

bool DataflowGraphDefBuilder::resolveOutput(const intermediate::LinkLocation& location, ResolvedOutput& resolved) const {
  if (location.direction != intermediate::LinkLocation::kOutput) return false;
  std::shared_ptr<NodeInstance> node;
  std::string port = location.memberName;
  // With no node name, the location means an input of the graph itself. Seen from inside, such an
  // input supplies values, so it is resolved to the output of its node.
  if (location.nodeName.empty()) {
    for (const GraphInput& input : graphInputs_) {
      if (input.name == location.memberName) {
        node = input.node;
        break;
      }
    }
    if (!node) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Output '%s' not found in graph.'", location.memberName.c_str());
      return false;
    }
    port = "output";
  } else {
    node = findNode(getStringId(location.nodeName));
    if (!node) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Node '%s' not found in graph.'", location.nodeName.c_str());
      return false;
    }
  }
  NodeRef view = compoundOnPath(NodeRef(*node), location);
  if (!view) return false;
  // The port name may be left out when there is just one output to choose from.
  if (port.empty() && view.outputCount() == 1) port = view.members().outputs[0].name;
  const std::int32_t index = view.findOutput(port);
  OutputLinkView link;
  if (index != -1) {
    // An array port named without an index, given as -1, means its first element.
    link = view.isOutputArray(index) ? view.outputLink(index, location.arrayIndex == -1 ? 0 : location.arrayIndex)
                                     : view.outputLink(index);
  }
  if (!link) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Couldn't find output link '%s' on node '%s'.",
                 location.text.c_str(), location.nodeName.c_str());
    return false;
  }
  // The plain node pointer stays valid as long as the store lives.
  resolved = {node.get(), link.link};
  return true;
}

bool DataflowGraphDefBuilder::resolveInput(const intermediate::LinkLocation& location, NodeInputLink*& resolved) {
  if (location.direction != intermediate::LinkLocation::kInput) return false;
  if (location.nodeName.empty()) {
    // With no node name, the target is an output of the graph, which consumes a value from inside.
    // Only the member name is used to find it.
    for (GraphOutput& output : graphOutputs_) {
      if (output.name == location.memberName) {
        resolved = &output.link;
        return true;
      }
    }
    KYX_LOG_AS(logger::Level::Critical, kSource, "Input '%s' not found in graph.'", location.memberName.c_str());
    return false;
  }
  std::shared_ptr<NodeInstance> node = findNode(getStringId(location.nodeName));
  if (!node) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Node '%s' not found in graph.'", location.nodeName.c_str());
    return false;
  }
  NodeRef view = compoundOnPath(NodeRef(*node), location);
  if (!view) return false;
  std::string port = location.memberName;
  if (port.empty() && view.inputCount() == 1) port = view.members().inputs[0].name;
  const std::int32_t index = view.findInput(port);
  InputLinkView link;
  if (index != -1) {
    // An array is addressed by index even if the location carries a key; the key counts only for
    // ports that are not arrays.
    if (view.isInputArray(index)) {
      link = view.inputLink(index, location.arrayIndex == -1 ? 0 : location.arrayIndex);
    } else if (!location.key.empty()) {
      link = view.inputLinkByKey(index, location.key);
    } else {
      link = view.inputLink(index);
    }
  }
  if (!link) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Couldn't find input link '%s' on node '%s'.",
                 location.text.c_str(), location.nodeName.c_str());
    return false;
  }
  resolved = link.link;
  return true;
}

bool DataflowGraphDefBuilder::link(const intermediate::LinkLocation& output, const intermediate::LinkLocation& input) {
  ResolvedOutput source;
  NodeInputLink* target = nullptr;
  // Both ends are resolved before either result is judged, so one call logs the problems of both.
  const bool outputFound = resolveOutput(output, source);
  const bool inputFound = resolveInput(input, target);
  bool linked = false;
  // With only one end found the connection cannot succeed, but the call still reports an end that
  // has no type.
  if (outputFound || inputFound) linked = checkAndConnect(source.node, source.link, target);
  if (!linked) logLinkFailure(output, input);
  return linked;
}

bool DataflowGraphDefBuilder::connectResolved(NodeInstance* sourceNode, NodeOutputLink* sourceOutput,
                                              NodeInputLink* targetInput, const intermediate::OutputConnection& from,
                                              const intermediate::InputConnection& to) {
  if (checkAndConnect(sourceNode, sourceOutput, targetInput)) return true;
  // The textual locations are built only after a failure, so successful connections do not pay for
  // them.
  logLinkFailure(intermediate::LinkLocation(from, intermediate::LinkLocation::kOutput),
                 intermediate::LinkLocation(to, intermediate::LinkLocation::kInput));
  return false;
}

bool DataflowGraphDefBuilder::connect(NodeInstance* sourceNode, NodeOutputLink* sourceOutput,
                                      NodeInputLink* targetInput) {
  return checkAndConnect(sourceNode, sourceOutput, targetInput);
}

bool DataflowGraphDefBuilder::checkAndConnect(NodeInstance* sourceNode, NodeOutputLink* output, NodeInputLink* input) {
  const char* typeName = sourceNode != nullptr ? sourceNode->nodeType()->name.c_str() : "";
  bool ok = true;
  if (output != nullptr && output->dataType == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Output does not have a type assigned. Property parsing may have failed. Node type: %s", typeName);
    ok = false;
  }
  if (input != nullptr && input->dataType == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Input does not have a type assigned. Property parsing may have failed. Node type: %s", typeName);
    ok = false;
  }
  // A missing end stops here, after the type checks have had their chance to log; the code below
  // dereferences both links.
  if (output == nullptr || input == nullptr || !ok) return false;
  const DataType* deduced = dataTypeOf<RuntimeResolvedValue>;
  // A side whose type is to be deduced takes over the type of the other, and the link keeps it. If
  // such an output is first connected to a float input it becomes float, and a second input of
  // another type then needs a conversion from float.
  if (input->dataType == deduced) {
    input->dataType = output->dataType;
  } else if (output->dataType == deduced) {
    output->dataType = input->dataType;
  }
  // Still true here only if both sides were waiting for a type, since either one would have taken
  // a concrete type from the other.
  if (input->dataType == deduced && output->dataType == deduced) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Both output/input expect deduced types.");
    // The direction matters: the output's type must convert to the input's, not the reverse.
    ok = false;
  } else if (output->dataType != input->dataType && !output->dataType->canConvertTo(input->dataType)) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Output type '%s' neither matches input type nor is convertible to it'%s'.",
                 output->dataType->name.c_str(), input->dataType->name.c_str());
    ok = false;
  }
  if (sourceNode == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Output node not found.");
    ok = false;
  }
  // The count still excludes this connection, so the first one passes at 0 and a second one is
  // refused at 1.
  if (output->dataType->isMutableReference && output->consumerCount > 0) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Links of mutable reference types must have maximum one connection.");
    return false;
  }
  if (!ok) return false;
  // Reached only when all checks have passed, so a refused pair leaves the input's source and the
  // output's count as they were.
  input->sourceNode = sourceNode;
  input->sourceOutput = output;
  // The function is copied into the link so that it can be called without going through the node
  // type. A null here keeps the link from being read directly.
  input->sourceEvaluate = sourceNode->nodeType() != nullptr ? sourceNode->nodeType()->evaluate : nullptr;
  // The definition adds these counts up per node to decide which outputs get value slots.
  ++output->consumerCount;
  return true;
}

namespace {

// A depth-first walk along the input links with one mark per node: a source met again
// while it is still being walked closes a cycle. The marks live in one flat table,
// sized for the graph's nodes; a source from outside the graph, if any, joins it.
class CycleSearch {
 public:
  explicit CycleSearch(std::size_t nodeCount) { marks_.reserve(nodeCount); }

  bool fromNode(NodeInstance& node) {
    // A node reached from an earlier start is already done, so the whole search visits each node
    // once.
    if (markOf(&node) != Mark::Unseen) return false;
    return visit(node);
  }

 private:
  enum class Mark : std::uint8_t { Unseen, Walking, Done };

  // Looks the mark up, entering an unseen one if needed. Callers use the reference at once and do
  // not hold it across nested visits, which may add entries.
  Mark& markOf(const NodeInstance* node) { return *marks_.tryEmplace(node, Mark::Unseen).first; }

  bool visit(NodeInstance& node) {
    markOf(&node) = Mark::Walking;
    bool cycle = false;
    NodeRef(node).forEachInputLink([&](const InputLinkView& link) {
      NodeInstance* source = link.link->sourceNode;
      if (source == nullptr) return;
      const Mark mark = markOf(source);
      if (mark == Mark::Unseen) {
        // The visit stands before the || so that it runs even when a cycle has already been found.
        cycle = visit(*source) || cycle;
      } else if (mark == Mark::Walking) {
        cycle = true;
      }
    });
    markOf(&node) = Mark::Done;
    return cycle;
  }

  FlatTable<const NodeInstance*, Mark> marks_;
};

}  // namespace

bool DataflowGraphDefBuilder::hasCycle() const {
  CycleSearch search(nodes_.size());
  for (const std::shared_ptr<NodeInstance>& node : nodes_)
    if (node && search.fromNode(*node)) return true;
  return false;
}

std::shared_ptr<DataflowGraphDef> DataflowGraphDefBuilder::build(BehaviorDefBuilder&) {
  if (hasCycle()) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Unexpected cycle detected in input graph.");
    return nullptr;
  }
  // The lists are copied but the node objects stay shared with the builder, and the new definition
  // writes slot numbers and state offsets into them.
  return std::make_shared<DataflowGraphDef>(graphType_, nodes_, nodeNames_, graphInputs_, graphOutputs_);
}

}  // namespace avatar::behavior
