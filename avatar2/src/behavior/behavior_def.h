#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "behavior/dataflow_graph_def.h"
#include "behavior/string_ids.h"
#include "behavior/value_types.h"

namespace avatar::behavior {

// A built behaviour: its main graph, its named graphs, the tables that turn the
// indices stored in node properties back into graphs and clip names, and its metadata.
// Immutable once made.
class BehaviorDef {
 public:
  using GraphDefs = std::unordered_map<StringTable::Id, std::shared_ptr<const DataflowGraphDef>, IdHash>;
  using Metadata = std::unordered_map<StringTable::Id, std::any, IdHash>;
  using IndexRanges = std::unordered_map<StringTable::Id, std::pair<std::int32_t, std::int32_t>, IdHash>;

  struct Parts {
    StringTable::Id mainGraphName = 0;
    std::shared_ptr<const DataflowGraphDef> mainGraphDef;
    GraphDefs graphDefs;
    std::vector<std::shared_ptr<const DataflowGraphDef>> subGraphDefs;
    IndexRanges indexRanges;
    std::vector<StringTable::Id> indexNames;
    Metadata metadata;
  };
  static std::shared_ptr<const BehaviorDef> makeShared(Parts parts);

  std::shared_ptr<const DataflowGraphDef> getSubGraphDef(SubGraphDefIndex index) const;
  // The category's names in index order; empty for a category it does not hold.
  std::span<const StringTable::Id> indexTable(StringTable::Id category) const;
  std::int32_t findInputIndex(std::string_view name) const { return mainGraphDef_->findInputIndex(name); }
  std::int32_t findOutputIndex(std::string_view name) const { return mainGraphDef_->findOutputIndex(name); }
  std::span<const GraphInput> graphInputs() const { return mainGraphDef_->graphInputs(); }
  const GraphOutput& outputDefinition(std::int32_t index) const {
    return mainGraphDef_->graphOutputs()[static_cast<std::size_t>(index)];
  }

  StringTable::Id mainGraphName() const { return mainGraphName_; }
  const std::shared_ptr<const DataflowGraphDef>& mainGraphDef() const { return mainGraphDef_; }
  const GraphDefs& graphDefs() const { return graphDefs_; }
  const Metadata& metadata() const { return metadata_; }

 private:
  explicit BehaviorDef(Parts parts);

  StringTable::Id mainGraphName_;
  std::shared_ptr<const DataflowGraphDef> mainGraphDef_;
  GraphDefs graphDefs_;
  std::vector<std::shared_ptr<const DataflowGraphDef>> subGraphDefs_;
  IndexRanges indexRanges_;
  std::vector<StringTable::Id> indexNames_;
  Metadata metadata_;
};

// The behaviour of a JSON text, or null after logging why.
std::shared_ptr<const BehaviorDef> buildBehaviorDefFromJson(std::string_view json);

}  // namespace avatar::behavior
