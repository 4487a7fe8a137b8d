/*
 * Stores the two budget limits and supplies a per-frame update that returns a default result
 * without reading them.
 */
#include "sdk/importance/importance_controller.h"

namespace avatar::importance {

void ImportanceController::setBudget(std::uint32_t mostEntities, std::uint32_t costBudget) {
  mostEntities_ = mostEntities;
  costBudget_ = costBudget;
}

updateable::UpdateResult ImportanceController::update(float) { return {}; }

}  // namespace avatar::importance
