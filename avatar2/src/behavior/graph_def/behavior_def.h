#pragma once

#include <any>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "behavior/string_ids.h"
#include "behavior/graph_def/graph_defs.h"

namespace avatar::behavior::intermediate {

// A parsed behaviour: the main graph and the named graphs, kept in step with the
// sub-graph nodes that reference them (their first input and output have one element
// per input and output of the referenced graph).
class BehaviorDef {
 public:
  struct SubGraphNodeInfo {
    NodeDef* node = nullptr;
    std::unordered_map<const GraphInputDef*, InputConnection*> inputConnections;
    std::unordered_map<const GraphOutputDef*, OutputConnection*> outputConnections;
  };

  BehaviorDef() = default;
  BehaviorDef(const BehaviorDef&) = delete;
  BehaviorDef& operator=(const BehaviorDef&) = delete;

  // The graph named "main", replacing an earlier one.
  IGraphDef* createMainGraph(GraphDefType type, const GraphTypeDef* graphType);
  IGraphDef* addGraph(GraphDefType type, const GraphTypeDef* graphType, std::string_view name);
  bool hasMainGraph() const { return mainGraph_ != nullptr; }
  IGraphDef* mainGraph() const { return mainGraph_.get(); }
  const std::vector<std::unique_ptr<IGraphDef>>& graphs() const { return graphs_; }
  IGraphDef* findGraph(std::string_view name) const;
  // A key already present keeps its first value.
  void addMetadata(StringTable::Id key, std::any value) { metadata_.try_emplace(key, std::move(value)); }
  const std::unordered_map<StringTable::Id, std::any, IdHash>& metadata() const { return metadata_; }
  const std::vector<SubGraphNodeInfo>& subGraphNodes() const { return subGraphNodes_; }

  const char* subGraphNodeTypeName = "subGraph";

 private:
  std::unique_ptr<IGraphDef> makeGraph(GraphDefType type, const GraphTypeDef* graphType, std::string_view name);
  void watch(IGraphDef& graph);
  SubGraphNodeInfo* infoOf(const NodeDef& node);
  void rebuildSubGraphPorts(NodeDef& node);

  std::unique_ptr<IGraphDef> mainGraph_;
  std::vector<std::unique_ptr<IGraphDef>> graphs_;
  std::vector<SubGraphNodeInfo> subGraphNodes_;
  std::unordered_map<StringTable::Id, std::any, IdHash> metadata_;
};

}  // namespace avatar::behavior::intermediate
