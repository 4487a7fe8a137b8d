#pragma once

#include <cstdint>

#include "core/math/transform.h"

namespace animation {

class Pose;

// The drawing flags of the retarget layer: the low 32 bits of the word stored with the
// thread's debug root transform (the entity's standard-skeleton drawing flags).
std::uint32_t retargetDebugFlags();

// The stages of one rig-route retarget, each under its bit: 0x1 the source's rest pose
// turned by rootAlignment, 0x2 the runtime rig's rest pose with the alignment (given
// inverted, as the layer keeps it) added back, 0x20 the source pose, 0x40 the retargeted
// pose before the alignment is added.
void drawRetargetStages(std::int32_t entityId, std::uint32_t flags, const Pose& source, const Pose& retargeted,
                        const Pose* invertedAlignment, const math::Transform& rootAlignment);
// Bit 0x80: the layer's result once the alignment is added.
void drawRetargetResult(std::int32_t entityId, std::uint32_t flags, const Pose& result);

}  // namespace animation
