#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rig_skeleton.h"

// The default runtime-rig package's "runtime_rig_to_avatar" pair.

// The rig graph (v2) mapping the runtime rig onto the default avatar: the root, hips,
// spine, head, eyes, clavicles, wrists and ankles follow their runtime-rig counterparts
// (by rotation where the parent places them), two-joint IK bends the elbows and knees,
// and the face channels pass through channel constraints.
std::string runtimeRigToAvatarGraphJson();

// The rig graph (v2) "body_to_runtime_rig" the avatar's packages carry for the retarget
// layer: the body-tracking skeleton (joints named by their joint types) onto the runtime
// rig; the root, hips, wrists and ankles follow wholly, the chest, neck, head, clavicles,
// upper arms and upper legs by rotation, each keeping its rest offset.
std::string bodyToRuntimeRigGraphJson();

// The reproportion clip: a one-frame additive clip of the runtime rig in the unversioned
// clip format whose translation deltas put each runtime-rig joint the graph reads on its
// avatar counterpart at rest.
std::vector<std::uint8_t> reproportionClipAsset(const Skeleton& runtimeRig, const Skeleton& avatar);
