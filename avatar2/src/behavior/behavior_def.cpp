/*
 * Holds the finished tables and answers lookups by index: a sub-graph by its position, or a
 * category's names as a slice of one shared array.
 */
#include "behavior/behavior_def.h"

namespace avatar::behavior {

std::shared_ptr<const BehaviorDef> BehaviorDef::makeShared(Parts parts) {
  return std::shared_ptr<const BehaviorDef>(new BehaviorDef(std::move(parts)));
}

BehaviorDef::BehaviorDef(Parts parts)
    : mainGraphName_(parts.mainGraphName),
      mainGraphDef_(std::move(parts.mainGraphDef)),
      graphDefs_(std::move(parts.graphDefs)),
      subGraphDefs_(std::move(parts.subGraphDefs)),
      indexRanges_(std::move(parts.indexRanges)),
      indexNames_(std::move(parts.indexNames)),
      metadata_(std::move(parts.metadata)) {}

std::shared_ptr<const DataflowGraphDef> BehaviorDef::getSubGraphDef(SubGraphDefIndex index) const {
  // With three sub-graphs, 0 to 2 are in range, while -1 and 3 give null.
  if (index.index < 0 || static_cast<std::size_t>(index.index) >= subGraphDefs_.size()) return nullptr;
  return subGraphDefs_[static_cast<std::size_t>(index.index)];
}

std::span<const StringTable::Id> BehaviorDef::indexTable(StringTable::Id category) const {
  auto found = indexRanges_.find(category);
  if (found == indexRanges_.end()) return {};
  // A range is a start and a count: {3, 2} covers indexNames_[3] and [4]. The span points into
  // this object, so it is valid only while the definition lives.
  return std::span<const StringTable::Id>(indexNames_).subspan(static_cast<std::size_t>(found->second.first),
                                                               static_cast<std::size_t>(found->second.second));
}

}  // namespace avatar::behavior
