/*
 * Builds a pose mask by resolving names against a hierarchy and setting one byte per joint or
 * channel found. The hierarchy's name and version are stored with it, which records what its
 * indices refer to.
 */
#include "animation/hierarchy_mask.h"

#include "animation/hierarchy.h"

namespace animation {

std::unique_ptr<HierarchyMask> makeHierarchyMask(const Hierarchy& hierarchy, std::string_view name,
                                                 const std::vector<std::string_view>& jointNames,
                                                 const std::vector<std::string_view>& floatNames,
                                                 bool includeAncestors) {
  auto result = std::make_unique<HierarchyMask>();
  result->name = name;
  result->hierarchyName = hierarchy.name;
  result->hierarchyVersion = hierarchy.version;
  result->mask =
      std::make_shared<PoseMask>(static_cast<std::int32_t>(hierarchy.getJointCount()), hierarchy.getFloatCount());
  auto& joints = result->mask->jointMask;
  for (std::string_view jointName : jointNames) {
    std::int32_t j = hierarchy.findJointIndex(jointName);
    if (!includeAncestors) {
      if (j >= 0) joints[static_cast<std::size_t>(j)] = 1;
      continue;
    }
    // Climbs to the root, whose parent is negative. A joint already set ends the climb early,
    // since the walk that set it went on through its ancestors: after 5, 2, 0, a start at 6 under
    // 2 sets 6 and stops.
    while (j >= 0 && joints[static_cast<std::size_t>(j)] == 0) {
      joints[static_cast<std::size_t>(j)] = 1;
      j = hierarchy.parents[static_cast<std::size_t>(j)];
    }
  }
  for (std::string_view floatName : floatNames) {
    const std::int32_t k = hierarchy.findFloatIndex(floatName);
    if (k >= 0) result->mask->floatMask[static_cast<std::size_t>(k)] = 1;
  }
  return result;
}

}  // namespace animation
