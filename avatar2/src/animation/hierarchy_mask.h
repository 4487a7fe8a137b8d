#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/pose_mask.h"

namespace animation {

class Hierarchy;

// A named mask made for one hierarchy.
struct HierarchyMask {
  std::string name;
  std::string hierarchyName;
  std::uint16_t hierarchyVersion = 0;
  std::shared_ptr<PoseMask> mask;
};

// Includes the named joints (with their ancestors when asked) and channels; unknown
// names are skipped.
std::unique_ptr<HierarchyMask> makeHierarchyMask(const Hierarchy& hierarchy, std::string_view name,
                                                 const std::vector<std::string_view>& jointNames,
                                                 const std::vector<std::string_view>& floatNames,
                                                 bool includeAncestors);

}  // namespace animation
