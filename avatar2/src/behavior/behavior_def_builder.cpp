/*
 * Turns a set of graph builders into one immutable definition. build() runs the main builder, then
 * each named one not yet built; a builder that needs another graph can call back into
 * buildGraphDef, so building recurses. state_ carries the cache, the chain of open graphs and the
 * failure flag through that recursion, while the index tables live outside it and outlast a build.
 */
#include "behavior/behavior_def_builder.h"

#include <string>

#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

constexpr const char* kSource = "Behavior";

int lengthOf(StringTable::Id id) { return static_cast<int>(stringOf(id).size()); }

}  // namespace

bool BehaviorDefBuilder::addGraph(std::shared_ptr<IDataflowGraphDefBuilder> builder) {
  if (!builder) return false;
  if (builder->isMain()) {
    if (mainGraph_) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Multiple main graphs not allowed in behavior.");
      return false;
    }
    mainGraph_ = std::move(builder);
    return true;
  }
  const StringTable::Id name = builder->name();
  if (!graphs_.try_emplace(name, std::move(builder)).second) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Multiple graphs with name '%.*s' in behavior.", lengthOf(name),
                 stringOf(name).data());
    return false;
  }
  return true;
}

std::shared_ptr<IDataflowGraphDefBuilder> BehaviorDefBuilder::findGraph(StringTable::Id name) const {
  // The fixed word "main" finds the main graph whatever its own name is; buildGraphDef goes by its
  // own name instead.
  if (name == getStringId("main")) return mainGraph_;
  auto found = graphs_.find(name);
  return found != graphs_.end() ? found->second : nullptr;
}

std::shared_ptr<IDataflowGraphDefBuilder> BehaviorDefBuilder::findSubGraphBuilder(SubGraphDefIndex index) const {
  if (index.index < 0) return nullptr;
  auto category = nameByIndex_.find(getStringId("subGraphDefs"));
  if (category == nameByIndex_.end()) return nullptr;
  auto name = category->second.find(index.index);
  if (name == category->second.end()) return nullptr;
  auto found = graphs_.find(name->second);
  return found != graphs_.end() ? found->second : nullptr;
}

std::int32_t BehaviorDefBuilder::assignIndex(StringTable::Id category, StringTable::Id name) {
  auto& indices = indexByName_[category];
  // The size is taken before the insertion, so it is the next free index: with two names held, a
  // new one gets 2, while a known name keeps its number. The indices have no gaps, which build()
  // relies on when it sizes its tables.
  auto [entry, added] = indices.try_emplace(name, static_cast<std::int32_t>(indices.size()));
  if (added) nameByIndex_[category][entry->second] = name;
  return entry->second;
}

std::shared_ptr<const DataflowGraphDef> BehaviorDefBuilder::buildGraph(
    const std::shared_ptr<IDataflowGraphDefBuilder>& builder) {
  // Marked as open before build(), which may come back through buildGraphDef. Both marks are
  // removed on failure too, so the stack matches the graphs still being built.
  state_.inProgress.insert(builder.get());
  state_.buildStack.push_back(builder);
  std::shared_ptr<const DataflowGraphDef> built = builder->build(*this);
  if (!built) {
    const StringTable::Id name = builder->name();
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to build graph definition '%.*s'", lengthOf(name),
                 stringOf(name).data());
  }
  state_.buildStack.pop_back();
  state_.inProgress.erase(builder.get());
  return built;
}

std::shared_ptr<const DataflowGraphDef> BehaviorDefBuilder::buildGraphDef(StringTable::Id name) {
  // A null can be cached as well; build() clears ok before storing one, so it is not cleared again
  // here.
  if (auto cached = state_.builtGraphDefs.find(name); cached != state_.builtGraphDefs.end()) return cached->second;
  std::shared_ptr<IDataflowGraphDefBuilder> builder;
  if (mainGraph_ && mainGraph_->name() == name) {
    builder = mainGraph_;
  } else if (auto found = graphs_.find(name); found != graphs_.end()) {
    builder = found->second;
  }
  if (!builder) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to build graph definition '%.*s', graph not found.",
                 lengthOf(name), stringOf(name).data());
    state_.ok = false;
    return nullptr;
  }
  // If "walk" needs "turn" and "turn" needs "walk", the second request for "walk" finds it still
  // open and logs the chain " > walk > turn". Without this test the recursion would not end.
  if (state_.inProgress.contains(builder.get())) {
    std::string chain;
    for (const auto& entry : state_.buildStack) chain += " > " + std::string(stringOf(entry->name()));
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "Failed to build graph definition '%.*s', circular dependency detected:\n\t%s", lengthOf(name),
                 stringOf(name).data(), chain.c_str());
    state_.ok = false;
    return nullptr;
  }
  std::shared_ptr<const DataflowGraphDef> built = buildGraph(builder);
  if (!built) {
    // Clearing ok fails the whole build even if the calling builder carries on after the null.
    state_.ok = false;
    return nullptr;
  }
  state_.builtGraphDefs.emplace(name, built);
  return built;
}

std::shared_ptr<const BehaviorDef> BehaviorDefBuilder::build() {
  if (!mainGraph_) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Behavior does not have a main graph defined.");
    return nullptr;
  }
  state_.mainGraphName = mainGraph_->name();
  state_.mainGraphDef = buildGraph(mainGraph_);
  // A failed main graph does not end the run here, so errors in the other graphs are logged too.
  if (!state_.mainGraphDef) state_.ok = false;
  for (const auto& [name, builder] : graphs_) {
    if (state_.builtGraphDefs.contains(name)) continue;
    std::shared_ptr<const DataflowGraphDef> built = buildGraph(builder);
    if (!built) state_.ok = false;
    state_.builtGraphDefs.emplace(name, std::move(built));
  }
  // Comes after the graphs, so that indices assigned while they were built are counted.
  if (auto category = indexByName_.find(getStringId("subGraphDefs")); category != indexByName_.end()) {
    state_.subGraphDefs.resize(category->second.size());
    for (const auto& [name, index] : category->second)
      if (auto built = buildGraphDef(name)) state_.subGraphDefs[static_cast<std::size_t>(index)] = std::move(built);
  }
  // Swapping in a fresh state before the check leaves nothing of a failed run for the next call.
  BuildState finished = std::exchange(state_, BuildState());
  if (!finished.ok) return nullptr;

  BehaviorDef::Parts parts;
  parts.mainGraphName = finished.mainGraphName;
  parts.mainGraphDef = std::move(finished.mainGraphDef);
  parts.subGraphDefs = std::move(finished.subGraphDefs);
  parts.graphDefs = std::move(finished.builtGraphDefs);
  // Copied, not moved, so a later build still has it.
  parts.metadata = metadata_;
  for (const auto& [category, names] : indexByName_) {
    // Lays the categories end to end: three names, then two, give the ranges {0, 3} and {3, 2},
    // and index 1 of the second lands at 3 + 1 = 4.
    const auto start = static_cast<std::int32_t>(parts.indexNames.size());
    parts.indexRanges[category] = {start, static_cast<std::int32_t>(names.size())};
    parts.indexNames.resize(parts.indexNames.size() + names.size());
    for (const auto& [name, index] : names) parts.indexNames[static_cast<std::size_t>(start + index)] = name;
  }
  return BehaviorDef::makeShared(std::move(parts));
}

}  // namespace avatar::behavior
