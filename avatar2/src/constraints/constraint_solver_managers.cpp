/*
 * Creates and looks up solvers by a running index, and feeds loaded data sets to them. An item
 * that asset loading delivers goes through the listener's onItemAdded into addData, which stores
 * it by name and then walks the solvers through forEachSolver to reload those using that name. The
 * data manager holds plain references to the solver manager and the asset manager, so both must
 * outlive it.
 */
#include "constraints/constraint_solver_managers.h"

#include "logger/logger.h"
#include "loading/asset_manager.h"
#include "constraints/constraint_solver_data_listener.h"
#include "constraints/constraint_type.h"

namespace constraints {

ConstraintSolverManager::ConstraintSolverManager() { constraints::registerConstraintTypes(); }

std::uint32_t ConstraintSolverManager::createSolver() {
  const std::uint32_t index = nextIndex_++;
  // Builds the solver inside the map, since it can be neither copied nor moved.
  solvers_.try_emplace(index);
  return index;
}

void ConstraintSolverManager::destroySolver(std::uint32_t index) { solvers_.erase(index); }

const IConstraintSolver* ConstraintSolverManager::getSolver(std::uint32_t index) const {
  auto found = solvers_.find(index);
  return found == solvers_.end() ? nullptr : &found->second;
}

IConstraintSolver* ConstraintSolverManager::getSolver(std::uint32_t index) {
  auto found = solvers_.find(index);
  return found == solvers_.end() ? nullptr : &found->second;
}

// The callback must not create or destroy solvers, as either can invalidate this loop's iterator.
// The visiting order is unspecified.
void ConstraintSolverManager::forEachSolver(SolverCallback callback) {
  for (auto& [index, solver] : solvers_) callback(index, solver);
}

void ConstraintSolverDataListener::onItemAdded(const std::shared_ptr<asset::Item>& item) {
  manager_.addData(std::static_pointer_cast<asset::ConstraintSolverDataItem>(item));
}

ConstraintSolverDataManager::ConstraintSolverDataManager(IConstraintSolverManager& manager,
                                                         loading::IAssetManager& assets)
    : manager_(manager), assets_(assets), listener_(std::make_shared<ConstraintSolverDataListener>(*this)) {
  // Comes after dataSets_ is built, so an item delivered during this call can already be stored.
  assets_.addListener(listener_);
}

// The listener refers back to this object, so it is taken off before the members go.
ConstraintSolverDataManager::~ConstraintSolverDataManager() { assets_.removeListener(listener_); }

const asset::ConstraintSolverDataItem* ConstraintSolverDataManager::findData(std::string_view name) const {
  auto found = dataSets_.find(name);
  return found == dataSets_.end() ? nullptr : found->second.get();
}

void ConstraintSolverDataManager::addData(std::shared_ptr<asset::ConstraintSolverDataItem> item) {
  if (!item) return;
  // Bound before item is moved from; the map then keeps the object alive for the loop.
  const asset::ConstraintSolverDataItem& data = *item;
  dataSets_.insert_or_assign(data.name(), std::move(item));
  manager_.forEachSolver([&data](std::uint32_t, IConstraintSolver& solver) {
    if (solver.dataName() != data.name() || !solver.hierarchy()) return;
    std::string error;
    // A failure is logged and the walk goes on with the next solver.
    if (!solver.initialize(data, error))
      KYX_LOG(logger::Level::Error, "Error while re-initializing constraint solver: %s", error.c_str());
  });
}

void ConstraintSolverDataManager::removeData(std::string_view name) {
  auto found = dataSets_.find(name);
  // Solvers that loaded this set are not told.
  if (found != dataSets_.end()) dataSets_.erase(found);
}

std::unique_ptr<ConstraintSolverManager> createConstraintSolverManager() {
  return std::make_unique<ConstraintSolverManager>();
}

std::unique_ptr<ConstraintSolverDataManager> createConstraintSolverDataManager(IConstraintSolverManager& manager,
                                                                               loading::IAssetManager& assets) {
  return std::make_unique<ConstraintSolverDataManager>(manager, assets);
}

}  // namespace constraints
