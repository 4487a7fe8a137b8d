#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "behavior/behavior_def.h"
#include "behavior/i_dataflow_graph_def_builder.h"

namespace avatar::behavior {

// Collects the graph builders of one behaviour, hands out the indices that node
// properties store, builds every graph once (refusing circular references) and makes
// the behaviour definition. One thread.
class BehaviorDefBuilder {
 public:
  // The main builder (isMain) or a named one; false for a null builder, a second main
  // graph or a repeated name.
  bool addGraph(std::shared_ptr<IDataflowGraphDefBuilder> builder);
  // The id of "main" gives the main graph.
  std::shared_ptr<IDataflowGraphDefBuilder> findGraph(StringTable::Id name) const;
  // The named graph behind a "subGraphDefs" index; null for -1 or an unknown index.
  std::shared_ptr<IDataflowGraphDefBuilder> findSubGraphBuilder(SubGraphDefIndex index) const;
  // The index of the name in the category, numbered 0, 1, 2 ... in order of first use.
  std::int32_t assignIndex(StringTable::Id category, StringTable::Id name);
  // The definition of a graph by name, built on first request; null on failure.
  std::shared_ptr<const DataflowGraphDef> buildGraphDef(StringTable::Id name);
  // The behaviour, or null after logging why; the builder stays ready for another try.
  std::shared_ptr<const BehaviorDef> build();

  BehaviorDef::Metadata& metadata() { return metadata_; }

 private:
  struct BuildState {
    bool ok = true;
    StringTable::Id mainGraphName = 0;
    std::shared_ptr<const DataflowGraphDef> mainGraphDef;
    BehaviorDef::GraphDefs builtGraphDefs;
    std::vector<std::shared_ptr<const DataflowGraphDef>> subGraphDefs;
    std::unordered_set<const IDataflowGraphDefBuilder*> inProgress;
    std::vector<std::shared_ptr<IDataflowGraphDefBuilder>> buildStack;
  };

  std::shared_ptr<const DataflowGraphDef> buildGraph(const std::shared_ptr<IDataflowGraphDefBuilder>& builder);

  std::shared_ptr<IDataflowGraphDefBuilder> mainGraph_;
  std::unordered_map<StringTable::Id, std::shared_ptr<IDataflowGraphDefBuilder>, IdHash> graphs_;
  BuildState state_;
  std::unordered_map<StringTable::Id, std::unordered_map<StringTable::Id, std::int32_t, IdHash>, IdHash> indexByName_;
  std::unordered_map<StringTable::Id, std::unordered_map<std::int32_t, StringTable::Id>, IdHash> nameByIndex_;
  BehaviorDef::Metadata metadata_;
};

}  // namespace avatar::behavior
