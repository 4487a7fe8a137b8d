#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math/transform.h"

namespace animation {

class Hierarchy;

// The inverse of each hand tracker target, turned half a revolution about its Y axis:
// what the constraint solver applies to the controller transforms.
class ControllerIkOffsets {
 public:
  // Index 0 left, 1 right; a name the hierarchy lacks gives -1 and an identity offset.
  ControllerIkOffsets(const Hierarchy& hierarchy, std::string_view left, std::string_view right);

  // From the joints' transforms; a side without a joint keeps its offset.
  void refresh(const std::vector<math::Transform>& transforms);

  std::array<std::int32_t, 2> joints{-1, -1};
  std::array<math::Transform, 2> offsets;
};

}  // namespace animation
