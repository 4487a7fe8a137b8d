#include "tracking/body_joint_order.h"

#include <array>

namespace tracking {
namespace {

constexpr std::array<std::int8_t, 69> kBodyJointTypes = {
    0,  1,  10, 11, 12, 13, 14, 15, 16, -1, 17, 18, -1, 20, -1, 21, 22, -1, -1, 19, 25, 26, 27,
    -1, 28, 29, 30, 31, -1, 32, 33, 34, 35, -1, 36, 37, 38, 39, -1, 40, 41, 42, 43, -1, -1, 23,
    45, 46, 47, -1, 48, 49, 50, 51, -1, 52, 53, 54, 55, -1, 56, 57, 58, 59, -1, 60, 61, 62, 63};

}  // namespace

std::int32_t remapBodyJointIndex(std::int32_t bodyJoint) {
  if (bodyJoint < 0 || bodyJoint >= static_cast<std::int32_t>(kBodyJointTypes.size())) return -1;
  return kBodyJointTypes[static_cast<std::size_t>(bodyJoint)];
}

std::vector<std::int32_t> buildBodyJointRemap(std::int32_t jointCount,
                                              const std::function<std::int32_t(std::int32_t)>& parentOf) {
  const std::size_t count = jointCount > 0 ? static_cast<std::size_t>(jointCount) : 0;
  std::vector<std::int32_t> order(count, -1);
  std::vector<bool> visited(count, false);
  std::int32_t next = 0;
  // Depth-first with an explicit stack, parents first.
  std::vector<std::int32_t> stack;
  for (std::int32_t start = 0; start < jointCount; ++start) {
    if (visited[static_cast<std::size_t>(start)]) continue;
    stack.push_back(start);
    visited[static_cast<std::size_t>(start)] = true;
    while (!stack.empty()) {
      const std::int32_t joint = stack.back();
      const std::int32_t parent = parentOf(joint);
      if (parent >= 0 && parent < jointCount && !visited[static_cast<std::size_t>(parent)]) {
        visited[static_cast<std::size_t>(parent)] = true;
        stack.push_back(parent);
        continue;
      }
      order[static_cast<std::size_t>(joint)] = next++;
      stack.pop_back();
    }
  }
  return order;
}

}  // namespace tracking
