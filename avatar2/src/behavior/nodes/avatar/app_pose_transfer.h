#pragma once

#include <cstdint>
#include <vector>

#include "kyxAvatar2/kyxAvatar2_Behavior.h"

namespace animation {
class Pose;
}

namespace avatar::behavior {

// The storage behind a host pose record: transforms, floats and one bit word per started
// group of 32 joints or channels.
struct AppPoseStorage {
  std::vector<kyxAvatar2Transform> joints;
  std::vector<std::uint32_t> jointSetBits;
  std::vector<float> floats;
  std::vector<std::uint32_t> floatSetBits;
};

// Sizes the storage for the counts, all zero, and points the record at it.
void sizeAppPose(AppPoseStorage& storage, kyxAvatar2AppPose& record, std::uint32_t jointCount,
                 std::uint32_t floatCount);

// The pose into the host record (of the pose hierarchy's size), in the client's axes;
// false, logged, for a pose in neither local nor character space.
bool copyOutAppPose(const animation::Pose& pose, kyxAvatar2AppPose& record);
// The host record back into the pose; false, logged, when the host changed a count or
// gave a space that is neither 0 nor 1.
bool copyInAppPose(const kyxAvatar2AppPose& record, animation::Pose& pose);

}  // namespace avatar::behavior
