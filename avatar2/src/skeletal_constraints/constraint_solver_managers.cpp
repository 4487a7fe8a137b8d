/*
 * Creates the two managers, each owned by the caller. The data manager keeps references to both
 * arguments, so they must outlive it.
 */
#include "skeletal_constraints/constraint_solver_managers.h"

namespace skeletal_constraints {

std::unique_ptr<ConstraintSolverManager> createConstraintSolverManager() {
  return std::make_unique<ConstraintSolverManager>();
}

std::unique_ptr<ConstraintSolverDataManager> createConstraintSolverDataManager(
    IConstraintSolverManager& manager, asset::IAssetManager& assets) {
  return std::make_unique<ConstraintSolverDataManager>(manager, assets);
}

}  // namespace skeletal_constraints
