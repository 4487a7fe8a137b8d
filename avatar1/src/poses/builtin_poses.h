#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kyxavatar {

class AvatarPoseAsset;

inline constexpr std::size_t kControllerPoseCount = 14;
inline constexpr std::size_t kHandPoseCount = 66;
inline constexpr std::size_t kBuiltinPoseCount = 1 + 2 * (kControllerPoseCount + kHandPoseCount + kControllerPoseCount);

// The built-in poses the hands and controllers blend, filled in as their loads finish
// after Initialize. Side 0 is left, 1 right. Used on the host thread only. The poses
// are kept to the end of the process (a shut-down does not reset the slots).
struct BuiltinPoses {
  BuiltinPoses() = default;
  BuiltinPoses(const BuiltinPoses&) = delete;
  BuiltinPoses& operator=(const BuiltinPoses&) = delete;

  AvatarPoseAsset* bodyNeutral = nullptr;
  std::array<std::array<AvatarPoseAsset*, kControllerPoseCount>, 2> palmetController{};
  std::array<std::array<AvatarPoseAsset*, kHandPoseCount>, 2> hand{};
  std::array<std::array<AvatarPoseAsset*, kControllerPoseCount>, 2> carrowController{};
};

BuiltinPoses& BuiltinPoseSlots();

struct BuiltinPoseLoad {
  std::string path;
  AvatarPoseAsset** slot;
};

// The 189 loads in the order Initialize queues them: the neutral body pose, then left
// and right pairs of the palmet controller, hand and carrow controller poses.
std::vector<BuiltinPoseLoad> BuiltinPoseLoads();

// Queues one load per built-in pose, each storing its pose in its slot.
void QueueBuiltinPoseLoads();

}  // namespace kyxavatar
