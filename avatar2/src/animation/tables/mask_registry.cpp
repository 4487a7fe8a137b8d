/*
 * Keeps mask definitions by name and resolves one against a hierarchy only when asked, so a
 * definition can be registered before its hierarchy is there.
 */
#include "animation/tables/mask_registry.h"

#include <string_view>

#include "animation/hierarchy_mask.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {

void MaskRegistry::registerMask(MaskDefinition definition) {
  auto found = masks_.find(definition.name);
  if (found == masks_.end()) {
    // The key is a copy of its own, since the definition takes its name along into the map.
    std::string key = definition.name;
    masks_.emplace(std::move(key), std::move(definition));
    return;
  }
  // Registering an identical definition again is silent; only a real change warns.
  if (found->second == definition) return;
  KYX_LOG_AS(logger::Level::Warn, "MaskRegistry",
      "Mask with name '%s' already exists. Replacing old mask", definition.name.c_str());
  found->second = std::move(definition);
}

std::shared_ptr<HierarchyMask> MaskRegistry::getMask(const std::shared_ptr<const Hierarchy>& hierarchy,
                                                     const std::string& name) const {
  auto found = masks_.find(name);
  if (found == masks_.end() || !hierarchy) return nullptr;
  const MaskDefinition& definition = found->second;
  // The views borrow the stored strings and copy no text.
  const std::vector<std::string_view> joints(definition.jointNames.begin(), definition.jointNames.end());
  const std::vector<std::string_view> floats(definition.floatNames.begin(), definition.floatNames.end());
  return makeHierarchyMask(*hierarchy, definition.name, joints, floats, false);
}

}  // namespace animation
