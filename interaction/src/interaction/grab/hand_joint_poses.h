#pragma once

#include <array>
#include <cstdint>

#include "core/kyx_math.h"

namespace tacx::interaction::grab {

inline constexpr int kJointCount = 24;
inline constexpr int kFingerCount = 5;

// Joint poses of one hand (joints 19 to 23 are the finger tips), its root pose
// and which hand it is (non-zero and zero).
struct HandJointPoses {
  std::array<KYX::Pose, kJointCount> jointPoses{};
  KYX::Pose rootPose;
  std::int32_t handedness = 0;
};

using JointPositions = std::array<KYX::Vector3, kJointCount>;

}  // namespace tacx::interaction::grab
