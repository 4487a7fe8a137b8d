#pragma once

#include "assets/constraint_solver_data_item.h"
#include "assets/item_collection_listener.h"

namespace constraints {

class IConstraintSolverDataManager;

// Hands every constraint-solver data item that asset loading delivers to the data manager.
class ConstraintSolverDataListener final : public asset::TypedItemListener<asset::ConstraintSolverDataItem> {
 public:
  explicit ConstraintSolverDataListener(IConstraintSolverDataManager& manager) : manager_(manager) {}
  void onItemAdded(const std::shared_ptr<asset::Item>& item) override;
  // A data set stays after the collection that brought it goes.
  void onItemRemoved(const std::shared_ptr<asset::Item>&) override {}

 private:
  IConstraintSolverDataManager& manager_;
};

}  // namespace constraints
