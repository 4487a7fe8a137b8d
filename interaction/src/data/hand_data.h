#pragma once

#include <cstdint>
#include <vector>

#include "core/kyx_math.h"

namespace tacx::data {

// One rotation per joint plus the pose of the hand root.
struct HandData {
  HandData() = default;
  explicit HandData(std::int32_t joints)
      : jointRotations(static_cast<std::size_t>(joints), KYX::Quaternion::identity()), jointCount(joints) {}

  std::vector<KYX::Quaternion> jointRotations;
  KYX::Pose rootPose;
  std::int32_t jointCount = 0;
};

inline constexpr std::int32_t kHandJointCount = 24;

}  // namespace tacx::data
