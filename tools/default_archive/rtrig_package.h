#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rig_skeleton.h"

// The default runtime-rig package's "runtime_rig_to_avatar" pair.

// The rig graph (v2) mapping the runtime rig onto the default avatar: the root, hips,
// chest, wrists and ankles follow their runtime-rig counterparts wholly; the lower spine,
// neck, head, eyes and clavicles by rotation where the parent places them; the middle
// spine joints lie on the curve from the lower spine to the chest; each upper arm and
// thigh takes its runtime-rig rotation before two-joint IK bends the elbow or knee; and
// the face channels pass through channel constraints.
std::string runtimeRigToAvatarGraphJson();

// The rig graph (v2) "body_to_runtime_rig" the avatar's packages carry for the retarget
// layer: the body-tracking skeleton (joints named by their joint types) onto the runtime
// rig; the root, hips, wrists and ankles follow wholly, the chest, neck, head, clavicles,
// upper arms and upper legs by rotation, each keeping its rest offset, and the spine
// start turns with the line from the hips to the chest.
std::string bodyToRuntimeRigGraphJson();

// The reproportion clip: a one-frame additive clip of the runtime rig in the unversioned
// clip format whose translation deltas put each runtime-rig joint the graph reads on its
// avatar counterpart at rest.
std::vector<std::uint8_t> reproportionClipAsset(const Skeleton& runtimeRig, const Skeleton& avatar);
