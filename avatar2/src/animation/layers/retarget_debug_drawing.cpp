/*
 * Draws the poses a rig-route retarget passes through, each in its own pair of colours. The flag
 * word is read from the thread's debug root transform and handed to both drawing functions:
 * drawRetargetStages runs before the alignment is blended into the pose, drawRetargetResult after
 * it. The caller's poses are only read; rest poses are built in pooled ones.
 */
#include "animation/layers/retarget_debug_drawing.h"

#include <numbers>
#include <vector>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/debug/debug_draw.h"
#include "animation/debug/debug_draw_pose.h"
#include "core/math/quaternion.h"

namespace animation {
namespace {

struct Colours {
  float set[4];
  float unset[4];
};

// Rest colours are 0.3 of the live pose's set colour and unset ones 0.15 of it: for kRetargeted,
// 0.68 gives 0.204 in kRigRest and 0.102 in both unset entries.
constexpr Colours kSourceRest{{0.3f, 0.0f, 0.0f, 1.0f}, {0.15f, 0.0f, 0.0f, 1.0f}};
constexpr Colours kRigRest{{0.204f, 0.087f, 0.006f, 1.0f}, {0.102f, 0.0435f, 0.003f, 1.0f}};
constexpr Colours kSource{{1.0f, 0.0f, 0.0f, 1.0f}, {0.15f, 0.0f, 0.0f, 1.0f}};
constexpr Colours kRetargeted{{0.68f, 0.29f, 0.02f, 1.0f}, {0.102f, 0.0435f, 0.003f, 1.0f}};
constexpr Colours kResult{{1.0f, 1.0f, 0.0f, 1.0f}, {0.15f, 0.15f, 0.0f, 1.0f}};

void draw(std::int32_t entityId, const Pose& pose, const Colours& colours, const math::Transform& root) {
  debug::drawPose(entityId, pose, colours.set, colours.unset, 0.0f, root, {});
}

// Rest poses are drawn facing the other way round, as the runtime rig stands.
math::Transform halfTurn() {
  math::Transform turn = math::Transform::identity();
  turn.rotation = math::quatFromEuler(0.0f, std::numbers::pi_v<float>, 0.0f);
  return turn;
}

}  // namespace

std::uint32_t retargetDebugFlags() {
  return static_cast<std::uint32_t>(debug::getThreadDebugRootTransform()->extra & 0xFFFFFFFFu);
}

void drawRetargetStages(std::int32_t entityId, std::uint32_t flags, const Pose& source, const Pose& retargeted,
                        const Pose* invertedAlignment, const math::Transform& rootAlignment) {
  if (flags == 0) return;
  if ((flags & 0x1u) != 0) {
    // The pose holds its hierarchy weakly, so this stage is skipped once the hierarchy is gone.
    if (const std::shared_ptr<const Hierarchy> hierarchy = source.hierarchy.lock()) {
      const std::shared_ptr<Pose> rest = hierarchy->acquirePooledPose();
      rest->resetToDefault();
      rest->transformRoot(rootAlignment);
      draw(entityId, *rest, kSourceRest, halfTurn());
    }
  }
  if ((flags & 0x2u) != 0 && invertedAlignment != nullptr) {
    const std::shared_ptr<Hierarchy> rig = getRtRigHierarchy();
    const std::shared_ptr<Pose> rest = rig->acquirePooledPose();
    const std::shared_ptr<Pose> alignment = rig->acquirePooledPose();
    rest->resetToDefault();
    // Inverting the kept inverse gives the alignment back, in a pooled pose so that the layer's
    // own stays as it is. If the inversion fails, the bare rest pose is drawn.
    if (alignment->invertAdditive(*invertedAlignment)) blendAdditive(*rest, *alignment, *rest, 1.0f);
    draw(entityId, *rest, kRigRest, halfTurn());
  }
  if ((flags & 0x20u) != 0) draw(entityId, source, kSource, math::Transform::identity());
  if ((flags & 0x40u) != 0) draw(entityId, retargeted, kRetargeted, math::Transform::identity());
}

void drawRetargetResult(std::int32_t entityId, std::uint32_t flags, const Pose& result) {
  if ((flags & 0x80u) != 0) draw(entityId, result, kResult, math::Transform::identity());
}

}  // namespace animation
