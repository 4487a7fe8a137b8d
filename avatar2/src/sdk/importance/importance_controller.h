#pragma once

#include <cstdint>
#include <limits>

#include "core/facet.h"
#include "core/updateable.h"

namespace avatar::importance {

class IImportanceController {
 public:
  virtual ~IImportanceController() = default;
  // 0 in either means that limit does not apply.
  virtual void setBudget(std::uint32_t mostEntities, std::uint32_t costBudget) = 0;
};

// Chooses, each frame, the entities that are made active.
class ImportanceController final : public IImportanceController,
                                   public Facet<IImportanceController>,
                                   public updateable::IUpdateable {
 public:
  void setBudget(std::uint32_t mostEntities, std::uint32_t costBudget) override;
  updateable::UpdateResult update(float frameTime) override;

 private:
  static constexpr std::uint32_t kNoLimit = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t mostEntities_ = kNoLimit;
  std::uint32_t costBudget_ = kNoLimit;
};

}  // namespace avatar::importance
