/*
 * Guards access to the pose slots by source range and measures each hand's distance from its
 * shoulder anchor.
 */
#include "quillet/scene_state.h"

#include "quillet/quaternion.h"

namespace quillet {

bool SceneState::setSlot(int64_t source, int hand, bool filled, const Pose& pose) {
  if (source < 0 || source >= kSlotCount) return false;
  // Only the low bit of hand counts, so 2 addresses hand 0. An unfilled pose still replaces the
  // old one.
  slots[hand & 1][source] = PoseSlot{filled, pose};
  return true;
}

const PoseSlot* SceneState::getSlot(int64_t source, int hand) const {
  if (source < 0 || source >= kSlotCount) return nullptr;
  return &slots[hand & 1][source];
}

float SceneState::distanceToShoulder(int hand) const {
  const PoseSlot& derived = slots[hand][kDerivedSource];
  const Vec3 position = derived.filled ? toVec3(derived.pose.position) : toVec3(frame.handSpheres[hand].centre);
  return distance(position, toVec3(shoulderAnchors[hand]));
}

}  // namespace quillet
