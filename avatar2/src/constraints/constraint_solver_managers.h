/*
 * Declares the two managers behind solver indices and named data sets, each as an interface with
 * one implementation. Callers keep an index or a name and look the object up when needed, getting
 * null if it is gone. Adding a data set reaches into the solver manager, while removing one
 * changes just the name table.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/facet.h"
#include "constraints/constraint_solver.h"

namespace asset {
class ConstraintSolverDataItem;
}  // namespace asset
namespace loading {
class IAssetManager;
}

namespace constraints {

// Owns every constraint solver under an index that is never handed out twice.
class IConstraintSolverManager {
 public:
  // Highest 32-bit value. createSolver counts up from 0 and would reach it only after 4294967295
  // earlier calls.
  static constexpr std::uint32_t kInvalidSolverIndex = 0xFFFFFFFFu;
  using SolverCallback = std::function<void(std::uint32_t index, IConstraintSolver& solver)>;

  virtual ~IConstraintSolverManager() = default;
  virtual std::uint32_t createSolver() = 0;
  // An unknown index is ignored.
  virtual void destroySolver(std::uint32_t index) = 0;
  virtual const IConstraintSolver* getSolver(std::uint32_t index) const = 0;
  virtual IConstraintSolver* getSolver(std::uint32_t index) = 0;
  virtual void forEachSolver(SolverCallback callback) = 0;
};

// The loaded constraint-solver data sets by name.
class IConstraintSolverDataManager {
 public:
  virtual ~IConstraintSolverDataManager() = default;
  // The pointer is not owning: replacing or removing the set under this name can end its life.
  virtual const asset::ConstraintSolverDataItem* findData(std::string_view name) const = 0;
  // Keeps the item under its name and re-initialises every solver with a hierarchy that names it.
  virtual void addData(std::shared_ptr<asset::ConstraintSolverDataItem> item) = 0;
  virtual void removeData(std::string_view name) = 0;
};

class ConstraintSolverManager final : public IConstraintSolverManager,
                                      public avatar::OptionalFacet<IConstraintSolverManager> {
 public:
  // Registers the constraint types.
  ConstraintSolverManager();

  std::uint32_t createSolver() override;
  void destroySolver(std::uint32_t index) override;
  const IConstraintSolver* getSolver(std::uint32_t index) const override;
  IConstraintSolver* getSolver(std::uint32_t index) override;
  void forEachSolver(SolverCallback callback) override;

 private:
  // Not lowered by destroySolver: create, create, destroy 0, create yields 0, 1 and then 2.
  std::uint32_t nextIndex_ = 0;
  // Holds the solvers by value in map nodes, so a pointer from getSolver stays valid while others
  // are added, until its own solver is destroyed.
  std::unordered_map<std::uint32_t, ConstraintSolver> solvers_;
};

class ConstraintSolverDataListener;

// Keeps the constraint-solver data sets that asset loading delivers.
class ConstraintSolverDataManager final : public IConstraintSolverDataManager,
                                          public avatar::OptionalFacet<IConstraintSolverDataManager> {
 public:
  ConstraintSolverDataManager(IConstraintSolverManager& manager, loading::IAssetManager& assets);
  ~ConstraintSolverDataManager() override;

  const asset::ConstraintSolverDataItem* findData(std::string_view name) const override;
  void addData(std::shared_ptr<asset::ConstraintSolverDataItem> item) override;
  void removeData(std::string_view name) override;

 private:
  // Together with std::equal_to<> this lets find take a string_view without building a std::string
  // key.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  IConstraintSolverManager& manager_;
  loading::IAssetManager& assets_;
  // Kept so that the destructor can remove the same pointer the constructor added.
  std::shared_ptr<ConstraintSolverDataListener> listener_;
  // Shared ownership keeps a set alive after the asset collection that brought it is gone.
  std::unordered_map<std::string, std::shared_ptr<asset::ConstraintSolverDataItem>, NameHash, std::equal_to<>>
      dataSets_;
};

std::unique_ptr<ConstraintSolverManager> createConstraintSolverManager();
std::unique_ptr<ConstraintSolverDataManager> createConstraintSolverDataManager(IConstraintSolverManager& manager,
                                                                               loading::IAssetManager& assets);

}  // namespace constraints
