/*
 * Declares a constraint solver manager and a data manager that depends on it, each offered through
 * its interface as an optional facet. The solver manager has to be created first, because the data
 * manager's factory takes it by reference.
 */
#pragma once

#include <memory>

#include "core/facet.h"

namespace asset {
// A forward declaration is enough here, as only a reference is stored.
class IAssetManager;
}

namespace skeletal_constraints {

class IConstraintSolverManager {
 public:
  // Virtual so that an implementation can be deleted through the interface.
  virtual ~IConstraintSolverManager() = default;
};

class IConstraintSolverDataManager {
 public:
  virtual ~IConstraintSolverDataManager() = default;
};

class ConstraintSolverManager final : public IConstraintSolverManager,
                                      public avatar::OptionalFacet<IConstraintSolverManager> {};

// Loads constraint-solver data through the asset manager for the solver manager.
class ConstraintSolverDataManager final
    : public IConstraintSolverDataManager,
      public avatar::OptionalFacet<IConstraintSolverDataManager> {
 public:
  ConstraintSolverDataManager(IConstraintSolverManager& manager, asset::IAssetManager& assets)
      : manager_(manager), assets_(assets) {}

 private:
  // Neither reference is owned, and neither can be rebound after construction.
  IConstraintSolverManager& manager_;
  asset::IAssetManager& assets_;
};

std::unique_ptr<ConstraintSolverManager> createConstraintSolverManager();
std::unique_ptr<ConstraintSolverDataManager> createConstraintSolverDataManager(
    IConstraintSolverManager& manager, asset::IAssetManager& assets);

}  // namespace skeletal_constraints
