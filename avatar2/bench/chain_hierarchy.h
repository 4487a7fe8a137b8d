/*
 * Builds a straight-line skeleton of a chosen length: names, parents and local rest transforms are
 * filled index by index, then moved into one Hierarchy::create call.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/hierarchy.h"

namespace bench_rigs {

// A chain of joints "j0" .. "j<n-1>", each 0.1 above its parent, with the float channels.
inline std::shared_ptr<animation::Hierarchy> chainHierarchy(int joints, std::vector<std::string> floats) {
  std::vector<std::string> names;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> rest(static_cast<std::size_t>(joints));
  for (int i = 0; i < joints; ++i) {
    names.push_back("j" + std::to_string(i));
    // The root j0 gets -1, and each later joint comes right after its parent, so j3 hangs from j2.
    parents.push_back(i - 1);
    rest[static_cast<std::size_t>(i)].translation = glm::vec4(0.0f, 0.1f, 0.0f, 1.0f);
  }
  return animation::Hierarchy::create("chain", 1, std::move(names), std::move(floats), std::move(parents),
                                      std::move(rest), animation::PoseSpace::Local);
}

}  // namespace bench_rigs
