#include "entities/lod/importance_controller.h"

#include <algorithm>

#include "core/profiling/named_scope.h"

namespace avatar::lod {

namespace {

bool lowerKey(const std::pair<float, Component*>& a, const std::pair<float, Component*>& b) {
  return a.first < b.first;
}

}  // namespace

IImportanceController::IImportanceController(Filter filter)
    : components_(std::move(filter), [](Entity& entity) { return std::make_unique<Component>(entity); }) {}

std::uint32_t ImportanceController::setBudget(std::uint32_t maxCount, std::uint32_t maxCost) {
  maxCount_ = maxCount == 0 ? kNoLimit : maxCount;
  maxCost_ = maxCost == 0 ? kNoLimit : maxCost;
  return maxCount_;
}

updateable::UpdateResult ImportanceController::update(float frameTime) {
  const avatarSystem::profiling::NamedScope scope("avatar::importance::update", __FILE__, __LINE__);
  heap_.clear();
  heap_.reserve(components().size());
  for (Component* component : components()) {
    component->waitTime += frameTime;
    heap_.emplace_back(component->waitTime + component->importance, component);
    std::push_heap(heap_.begin(), heap_.end(), lowerKey);
  }
  std::uint32_t countLeft = maxCount_;
  std::uint32_t costLeft = maxCost_;
  bool first = true;
  while (!heap_.empty()) {
    std::pop_heap(heap_.begin(), heap_.end(), lowerKey);
    Component& component = *heap_.back().second;
    heap_.pop_back();
    // The highest-ranked entity never fails on cost.
    if (first) costLeft = std::max(costLeft, component.cost);
    first = false;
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
