#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The body library's joints as the runtime's tracking joint types, and the order in
// which its skeleton is handed on.
namespace tracking {

// The tracking joint type of a body joint index; -1 for joints without one.
std::int32_t remapBodyJointIndex(std::int32_t bodyJoint);

// For each of jointCount joints its position in an order in which every parent comes
// before its children; parentOf(i) is negative for a root.
std::vector<std::int32_t> buildBodyJointRemap(std::int32_t jointCount,
                                              const std::function<std::int32_t(std::int32_t)>& parentOf);

}  // namespace tracking
