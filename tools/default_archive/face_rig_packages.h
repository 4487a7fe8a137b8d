#pragma once

#include <cstdint>
#include <vector>

#include "animation_packages.h"
#include "rig_skeleton.h"

// The default avatar's look, blink and gaze-retargeting poses, each touching only what
// its name says: the eye joints, or the closed-lid channels.
std::vector<PoseDescription> defaultAvatarEyePoses();
// The gaze fix-up poses of the runtime rig: additive eye-look channels.
std::vector<PoseDescription> runtimeRigGazeFixupPoses();
// The default avatar's own "wave": its right arm swinging.
ClipDescription defaultAvatarWave();
// A ".rig" buffer distributing each limb's twist onto its twist joints.
std::vector<std::uint8_t> defaultAvatarTwistRig(const Skeleton& avatar);
