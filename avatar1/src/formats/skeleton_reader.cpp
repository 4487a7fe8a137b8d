/*
 * Bounds the joint count before copying into the pose's arrays, then reads transforms, parents and
 * names in file order. A name that fails leaves the pose partly filled, so the caller has to
 * discard it, as ParsePoseAsset does.
 */
#include "formats/skeleton_reader.h"

namespace kyxavatar {

bool ReadSkeleton(ByteReader& reader, AvatarSkinnedBindPose& pose) {
  std::uint32_t jointCount;
  if (!reader.u32(jointCount) || jointCount > AVATAR_MAX_JOINTS) return false;
  const std::uint8_t* transforms = reader.array(jointCount, sizeof(AvatarTransform));
  const std::uint8_t* parents = transforms ? reader.array(jointCount, sizeof(std::int32_t)) : nullptr;
  if (parents == nullptr) return false;
  pose.jointCount = jointCount;
  std::memcpy(pose.jointTransform, transforms, jointCount * sizeof(AvatarTransform));
  std::memcpy(pose.jointParents, parents, jointCount * sizeof(std::int32_t));
  for (std::uint32_t joint = 0; joint < jointCount; ++joint) {
    pose.jointNames[joint] = reader.text();
    if (pose.jointNames[joint] == nullptr) return false;
  }
  return true;
}

}  // namespace kyxavatar
