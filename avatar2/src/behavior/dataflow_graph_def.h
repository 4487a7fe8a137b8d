#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "behavior/graph_ports.h"
#include "core/names/string_table.h"

namespace avatar::behavior {

struct GraphTypeDef;

// The immutable, shared result of building one dataflow graph: its ports, its node
// objects with their links, and the layout every instance shares (which outputs are
// cached in value slots during a pass, where each stateful node keeps its state).
class DataflowGraphDef {
 public:
  // Numbers the value slots and lays out the node states (writing both into the nodes).
  DataflowGraphDef(const GraphTypeDef* graphType, std::vector<std::shared_ptr<NodeInstance>> nodes,
                   std::vector<StringTable::Id> nodeNames, std::vector<GraphInput> graphInputs,
                   std::vector<GraphOutput> graphOutputs);
  DataflowGraphDef(const DataflowGraphDef&) = delete;
  DataflowGraphDef& operator=(const DataflowGraphDef&) = delete;

  // First exact match, -1 when none.
  std::int32_t findInputIndex(std::string_view name) const;
  std::int32_t findOutputIndex(std::string_view name) const;
  // The nodes whose type name is in the set, in node order.
  std::vector<std::shared_ptr<NodeInstance>> findNodesByTypeNames(
      const std::unordered_set<std::string_view>& typeNames) const;
  // The node's position in the node list, -1 when it is not there.
  std::int32_t indexOfNode(const NodeInstance* node) const;

  const GraphTypeDef* graphType() const { return graphType_; }
  const std::vector<std::shared_ptr<NodeInstance>>& nodes() const { return nodes_; }
  const std::vector<StringTable::Id>& nodeNames() const { return nodeNames_; }
  std::span<const GraphInput> graphInputs() const { return graphInputs_; }
  std::span<const GraphOutput> graphOutputs() const { return graphOutputs_; }
  const std::vector<std::shared_ptr<NodeInstance>>& statefulNodes() const { return statefulNodes_; }
  std::int32_t linkValueCount() const { return linkValueCount_; }
  std::int32_t stateSize() const { return stateSize_; }

 private:
  const GraphTypeDef* graphType_;
  std::vector<GraphInput> graphInputs_;
  std::vector<GraphOutput> graphOutputs_;
  std::vector<std::shared_ptr<NodeInstance>> nodes_;
  std::vector<StringTable::Id> nodeNames_;
  std::vector<std::shared_ptr<NodeInstance>> statefulNodes_;
  std::int32_t linkValueCount_ = 0;
  std::int32_t stateSize_ = 0;
};

}  // namespace avatar::behavior
