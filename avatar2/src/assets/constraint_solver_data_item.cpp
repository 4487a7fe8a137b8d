/*
 * Builds a constraint data item by parsing straight into its private document, for which the
 * factory is a friend. An item whose parse failed is dropped here and never reaches the caller.
 */
#include "assets/constraint_solver_data_item.h"

#include <string>

#include "logger/logger.h"

namespace asset {

std::shared_ptr<ConstraintSolverDataItem> makeConstraintSolverDataItem(const void* bytes, std::size_t length,
                                                                       std::string_view name, std::uint32_t assetId) {
  auto item = std::make_shared<ConstraintSolverDataItem>(assetId, name);
  std::string error;
  if (constraints::parseConstraintSolverJson(static_cast<const char*>(bytes), length, item->document_, error))
    return item;
  // The level test avoids formatting a message that would not be reported.
  if (logger::isLevelEnabled(logger::Level::Error))
    logger::report(logger::Level::Error, "ConstraintSolverDataItem", __LINE__,
                   "Error while parsing constraint solver data: %s", error.c_str());
  return {};
}

}  // namespace asset
