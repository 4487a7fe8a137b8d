/*
 * Solves passes in the order of passOrder, which is the order of their creation. Each pass first
 * prepares its enabled constraints and then projects them in repeated sweeps, slot by slot. A pool
 * may hold free slots, so the loops over constraints test isInUse, while passOrder must list live
 * passes alone because the graph's solve indexes items without that test.
 */
#include "constraints/solve_graph.h"

#include <algorithm>

namespace constraints {

ConstraintHandle ConstraintCollection::add(std::unique_ptr<IConstraint> constraint) {
  return createInPool<std::unique_ptr<IConstraint>>(*this, std::move(constraint));
}

void SolvePass::clear() {
  constraints->releaseAll();
  constraints->items.clear();
  iterationCount = 1;
}

void SolvePass::solve(float inverseTimeStep) {
  ConstraintCollection& collection = *constraints;
  const std::size_t count = collection.items.size();
  // All constraints are prepared before the first sweep, since those that keep accumulators zero
  // them here and then carry them from sweep to sweep. An iterationCount of zero or less prepares
  // without projecting.
  for (std::size_t slot = 0; slot < count; ++slot) {
    IConstraint* constraint = collection.items[slot].get();
    if (collection.isInUse(slot) && constraint->enabled) constraint->prepare(inverseTimeStep);
  }
  for (std::int32_t sweep = 0; sweep < iterationCount; ++sweep) {
    for (std::size_t slot = 0; slot < count; ++slot) {
      IConstraint* constraint = collection.items[slot].get();
      if (collection.isInUse(slot) && constraint->enabled) constraint->project(inverseTimeStep);
    }
  }
}

SolvePassHandle SolveGraph::create() {
  SolvePassHandle handle = createInPool<SolvePass>(*this, SolvePass{});
  passOrder.push_back(handle.index);
  return handle;
}

void SolveGraph::clear() {
  // The in-use test has to come before releaseAll, which gives up the slots it asks about.
  for (std::int32_t index : passOrder)
    if (isInUse(static_cast<std::size_t>(index))) items[static_cast<std::size_t>(index)].clear();
  releaseAll();
  items.clear();
  passOrder.clear();
}

void SolveGraph::remove(const SolvePassHandle& pass) { destroyElement(pass.index); }

void SolveGraph::destroyElement(std::int32_t index) {
  items[static_cast<std::size_t>(index)].clear();
  release(index);
  // The index must leave passOrder as well, or the next solve would run a released slot.
  auto found = std::find(passOrder.begin(), passOrder.end(), index);
  if (found != passOrder.end()) passOrder.erase(found);
}

void SolveGraph::solve(float inverseTimeStep) {
  for (std::int32_t index : passOrder) items[static_cast<std::size_t>(index)].solve(inverseTimeStep);
}

SolvePassHandle JsonToSolvePassMappings::findPass(std::int32_t passId) const {
  // An unknown id yields a default handle; the loader relies on its isValid being false to detect
  // duplicates.
  auto found = passes.find(passId);
  return found == passes.end() ? SolvePassHandle{} : found->second;
}

ConstraintHandle JsonToSolvePassMappings::findConstraint(std::int32_t passId, std::int32_t constraintId) const {
  auto pass = constraints.find(passId);
  if (pass == constraints.end()) return {};
  auto found = pass->second.find(constraintId);
  return found == pass->second.end() ? ConstraintHandle{} : found->second;
}

void JsonToSolvePassMappings::clear() {
  passes.clear();
  constraints.clear();
}

}  // namespace constraints
