#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/facet.h"
#include "core/updateable.h"
#include "entities/component_controller.h"
#include "entities/lod/importance_component.h"

namespace avatar::lod {

// Gives every created entity an importance component.
class IImportanceController : public updateable::IUpdateable {
 public:
  using Filter = component::ComponentController<Component>::Filter;

  // An empty filter gives every entity one.
  explicit IImportanceController(Filter filter = {});
  ~IImportanceController() override = default;

  // 0 in either means that limit does not apply; answers the stored count.
  virtual std::uint32_t setBudget(std::uint32_t maxCount, std::uint32_t maxCost) = 0;

  const std::unordered_set<Component*>& components() const { return components_.components(); }
  // The components in their entities' creation order, the order ties are decided in.
  const std::vector<Component*>& inCreationOrder() const { return components_.inCreationOrder(); }

 private:
  component::ComponentController<Component> components_;
};

// Makes active, each frame, the entities ranked highest by importance plus waiting
// time, within a count and a cost budget.
class ImportanceController final : public IImportanceController, public Facet<IImportanceController> {
 public:
  static constexpr std::uint32_t kNoLimit = std::numeric_limits<std::uint32_t>::max();

  using IImportanceController::IImportanceController;

  std::uint32_t setBudget(std::uint32_t maxCount, std::uint32_t maxCost) override;
  updateable::UpdateResult update(float frameTime) override;

  std::uint32_t maxCount() const { return maxCount_; }
  std::uint32_t maxCost() const { return maxCost_; }

 private:
  // An entity's rank: importance plus waiting time, then the earlier created first.
  struct Ranked {
    float key;
    std::uint32_t order;
    Component* component;
  };
  static bool lowerRank(const Ranked& a, const Ranked& b);

  std::vector<Ranked> heap_;  // kept to avoid reallocating each frame
  std::uint32_t maxCount_ = kNoLimit;
  std::uint32_t maxCost_ = kNoLimit;
};

}  // namespace avatar::lod
