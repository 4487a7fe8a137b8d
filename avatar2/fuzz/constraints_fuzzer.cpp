// Constraint-solver data (JSON), through the parser the asset loader picks for
// "upper_body.constraints"; a data item that parses initialises a solver bound to an
// upper-body skeleton (bodies, constraints checked against their types' schemas, solve
// passes), which then puts its bodies on the rest pose and solves one frame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "asset_parse.h"
#include "logger/logger.h"
#include "assets/constraint_solver_data_item.h"
#include "assets/item_collection.h"
#include "constraints/constraint_solver.h"
#include "constraints/constraint_type.h"
#include "upper_body_rig.h"

namespace {

std::shared_ptr<const animation::Hierarchy> upperBody() {
  logger::start();
  logger::setSink([](logger::Level, const char*, const char*, std::int32_t) {});
  constraints::registerConstraintTypes();
  return constraint_fixtures::makeUpperBodyHierarchy();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<const animation::Hierarchy> hierarchy = upperBody();
  const auto collection = fuzz::parseAsset("zip://constraints/upper_body.constraints", data, size);
  if (!collection) return 0;
  for (const auto& item : collection->getItemsOfType<asset::ConstraintSolverDataItem>()) {
    constraints::ConstraintSolver solver;
    solver.setHierarchy(hierarchy);
    std::string error;
    if (!solver.initialize(static_cast<const asset::ConstraintSolverDataItem&>(*item), error)) continue;
    animation::Pose pose(hierarchy);
    pose.resetToDefault();
    solver.resetToPose(pose, false, 1.0f / 60.0f);
    solver.solve(pose, false, 1.0f / 60.0f);
  }
  return 0;
}
