#pragma once

#include <cstdint>
#include <optional>

#include "core/math/transform.h"
#include "tracking/tracking_records.h"

namespace avatar {
class Entity;
}

namespace animation {

class Pose;

// Character-space targets of the runtime rig's head and wrists from an entity's tracking.

// The tracked head transform with the head joint's offset placed under it.
math::Transform headTargetFromTracking(const kyxAvatar2TrackingState& tracking);

// Side 0 left, 1 right. From body tracking while the side's hand is valid there, else
// from the entity's hand tracking while that hand is tracked with high confidence;
// otherwise none.
std::optional<math::Transform> computeTrackedWristTarget(const avatar::Entity& entity,
                                                         const kyxAvatar2TrackingState* tracking, std::int32_t side);

// The tracked target, else the character-space transform of the pose's joint of the
// retarget joint type, turned into the wrist's frame; none when neither gives one.
std::optional<math::Transform> computeWristTarget(const avatar::Entity& entity, const kyxAvatar2TrackingState* tracking,
                                                  const Pose* pose, std::int32_t jointType, std::int32_t side);

}  // namespace animation
