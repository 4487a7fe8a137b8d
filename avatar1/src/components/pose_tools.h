#pragma once

#include <cstdint>

#include "kyxAvatar.h"

// Blends of whole poses (at most 64 joints) in place, as the hands and controllers use
// them. A pose with fewer joints limits what a blend touches, so an empty pose (a
// built-in pose whose load failed) changes nothing.
namespace kyxavatar {

class AvatarPoseAsset;

// The pose of a built-in pose asset, or an empty pose when it is missing.
const AvatarSkinnedBindPose& poseOf(const AvatarPoseAsset* asset);

// work += (target - base) * weight, the rotation difference slerped from the identity.
void additiveBlend(const AvatarSkinnedBindPose& base, const AvatarSkinnedBindPose& target, float weight,
                   AvatarSkinnedBindPose& work);
// (1 - t) a + t b per joint, the rotations slerped; parents and names from a.
void mix(const AvatarSkinnedBindPose& a, const AvatarSkinnedBindPose& b, float t, AvatarSkinnedBindPose& out);
// Copies joint j and its ancestors up to (not including) the root from source.
void copyChain(const AvatarSkinnedBindPose& source, std::int32_t joint, AvatarSkinnedBindPose& work);
// Moves current towards target by at most the speeds times delta time.
void limitMotion(const AvatarSkinnedBindPose& target, AvatarSkinnedBindPose& current, float linearSpeed,
                 float angularSpeed, float deltaTime);
// The index of the joint with the name, or 0 when the pose has none.
std::int32_t findJoint(const AvatarSkinnedBindPose& pose, const char* name);
// One joint "root" at the origin.
const AvatarSkinnedBindPose& oneJointPose();

}  // namespace kyxavatar
