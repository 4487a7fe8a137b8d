#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "behavior/flat_table.h"
#include "behavior/i_dataflow_graph_def_builder.h"
#include "behavior/node_type.h"
#include "behavior/node_type_registry.h"
#include "behavior/string_ids.h"
#include "behavior/graph_def/link_location.h"

namespace avatar::behavior {

struct GraphTypeDef;

// The messages of typed node creation.
void logNodeTypeNotFound(std::string_view nodeName);
void logUnableToCreate(std::string_view typeName, std::string_view nodeName);

// Assembles one dataflow graph node by node, links ports by link locations (checking
// and deducing types) and builds the immutable definition, refusing cycles. One thread.
class DataflowGraphDefBuilder : public IDataflowGraphDefBuilder {
 public:
  // A name of 0 is "main"; a graph type declares its template's inputs and outputs.
  DataflowGraphDefBuilder(StringTable::Id name, const GraphTypeDef* graphType);

  StringTable::Id name() const override { return name_; }
  bool isMain() const override { return name_ == getStringId("main"); }
  int graphKind() const override { return 1; }
  void addGraphInput(std::string_view name, const DataType* type, std::string_view defaultLink) override;
  void addGraphOutput(std::string_view name, const DataType* type) override;
  std::span<const GraphInput> graphInputs() const override { return graphInputs_; }
  std::span<const GraphOutput> graphOutputs() const override { return graphOutputs_; }
  std::shared_ptr<DataflowGraphDef> build(BehaviorDefBuilder& behaviorBuilder) override;

  // Room for that many more nodes, so that adding them moves nothing.
  void reserveNodes(std::size_t count);
  // A new node of the type; null for a name taken by another node.
  std::shared_ptr<NodeInstance> addNode(const NodeType& type, std::string_view name);
  std::shared_ptr<NodeInstance> addNodeByTypeName(std::string_view typeName, std::string_view name);
  template <typename Node>
  std::shared_ptr<Node> addNodeOf(std::string_view name);
  std::shared_ptr<NodeInstance> findNode(StringTable::Id name) const;
  // Gives every link of the node its port's declared type.
  void forEachNodeLink(NodeInstance& node) const;

  // Resolves both locations in this graph and connects them.
  bool link(const intermediate::LinkLocation& output, const intermediate::LinkLocation& input);
  // The type checks and the connection of link records already at hand.
  bool connect(NodeInstance* sourceNode, NodeOutputLink* sourceOutput, NodeInputLink* targetInput);
  // The same for the records of a model link's two ends, with link's message on failure.
  bool connectResolved(NodeInstance* sourceNode, NodeOutputLink* sourceOutput, NodeInputLink* targetInput,
                       const intermediate::OutputConnection& from, const intermediate::InputConnection& to);

  const std::vector<std::shared_ptr<NodeInstance>>& nodes() const { return nodes_; }
  // The sink side of a declared graph output; null past the end.
  NodeInputLink* graphOutputLink(std::size_t index) {
    return index < graphOutputs_.size() ? &graphOutputs_[index].link : nullptr;
  }

 private:
  struct ResolvedOutput {
    NodeInstance* node = nullptr;
    NodeOutputLink* link = nullptr;
  };
  bool resolveOutput(const intermediate::LinkLocation& location, ResolvedOutput& resolved) const;
  bool resolveInput(const intermediate::LinkLocation& location, NodeInputLink*& resolved);
  bool checkAndConnect(NodeInstance* sourceNode, NodeOutputLink* output, NodeInputLink* input);
  bool hasCycle() const;

  // The graph's node objects, destroyed together with the last pointer to any of
  // them: every node's shared pointer shares this one count instead of a block each.
  struct NodeStore {
    NodeStore() = default;
    NodeStore(const NodeStore&) = delete;
    NodeStore& operator=(const NodeStore&) = delete;
    ~NodeStore();

    // Each node with its type's destroy function, taken when it was made.
    std::vector<std::pair<NodeInstance*, NodeType::Destroy>> nodes;
  };

  StringTable::Id name_;
  const GraphTypeDef* graphType_;
  std::shared_ptr<NodeStore> store_ = std::make_shared<NodeStore>();
  // The position in nodes_ of each named node.
  FlatTable<StringTable::Id, std::size_t, IdHash> nodesByName_;
  std::vector<std::shared_ptr<NodeInstance>> nodes_;
  std::vector<StringTable::Id> nodeNames_;
  std::vector<GraphInput> graphInputs_;
  std::vector<GraphOutput> graphOutputs_;
};

template <typename Node>
std::shared_ptr<Node> DataflowGraphDefBuilder::addNodeOf(std::string_view name) {
  const NodeType* type = findNodeTypeByTypeInfo(typeid(Node));
  if (type == nullptr) {
    logNodeTypeNotFound(name);
    return nullptr;
  }
  std::shared_ptr<NodeInstance> node = addNode(*type, name);
  if (!node) {
    logUnableToCreate(type->name, name);
    return nullptr;
  }
  return std::dynamic_pointer_cast<Node>(node);
}

}  // namespace avatar::behavior
