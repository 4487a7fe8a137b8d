/*
 * Activates entities from the highest rank down while a count and a cost budget last, and
 * deactivates the rest. An entity left out keeps its waiting time, so its key rises with the time
 * that passes, while a chosen one starts again from zero.
 */
#include "entities/lod/importance_controller.h"

#include <algorithm>

#include "core/profiling/named_scope.h"

namespace avatar::lod {

namespace {

// The components a walk reads ahead of the one it ranks: each is a separate object, and
// its entity another.
constexpr std::size_t kComponentsAhead = 8;
// Reaching the entity means reading its component, so this distance is shorter: the component was
// already requested four steps earlier.
constexpr std::size_t kEntitiesAhead = 4;

}  // namespace

// The standard heap functions bring the greatest element out first, so on equal keys the later
// created entity must compare as lower.
bool ImportanceController::lowerRank(const Ranked& a, const Ranked& b) {
  return a.key < b.key || (a.key == b.key && a.order > b.order);
}

IImportanceController::IImportanceController(Filter filter)
    : components_(std::move(filter), [](Entity& entity) { return std::make_unique<Component>(entity); }) {}

std::uint32_t ImportanceController::setBudget(std::uint32_t maxCount, std::uint32_t maxCost) {
  maxCount_ = maxCount == 0 ? kNoLimit : maxCount;
  maxCost_ = maxCost == 0 ? kNoLimit : maxCost;
  return maxCount_;
}

updateable::UpdateResult ImportanceController::update(float frameTime) {
  const avatarSystem::profiling::NamedScope scope("avatar::importance::update", __FILE__, __LINE__);
  const std::vector<Component*>& ordered = inCreationOrder();
  heap_.clear();
  heap_.reserve(ordered.size());
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    if (i + kComponentsAhead < ordered.size()) __builtin_prefetch(ordered[i + kComponentsAhead], 1);
    if (i + kEntitiesAhead < ordered.size()) __builtin_prefetch(&ordered[i + kEntitiesAhead]->entity(), 1);
    Component* component = ordered[i];
    component->waitTime += frameTime;
    heap_.push_back({component->waitTime + component->importance, static_cast<std::uint32_t>(i), component});
    std::push_heap(heap_.begin(), heap_.end(), lowerRank);
  }
  std::uint32_t countLeft = maxCount_;
  std::uint32_t costLeft = maxCost_;
  bool first = true;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), lowerRank);
    Component& component = *heap_.back().component;
    heap_.pop_back();
    // The highest-ranked entity never fails on cost.
    if (first) costLeft = std::max(costLeft, component.cost);
    first = false;
    // An entity that does not fit is skipped without ending the walk: with 10 left, a cost of 12
    // is refused and a following 6 still chosen.
    const bool chosen = countLeft != 0 && component.cost <= costLeft;
    component.entity().setActive(chosen);
    if (!chosen) continue;
    component.waitTime = 0.0f;
    costLeft -= component.cost;
    --countLeft;
  }
  return {};
}

}  // namespace avatar::lod
