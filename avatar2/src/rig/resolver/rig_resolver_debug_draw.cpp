/*
 * Draws the poses involved in a retarget, as selected by a set of flag bits. drawDebug reads the
 * flags once and sends each selected pose to a helper: live poses are drawn in place, rest poses
 * are looked up through a skeleton and turned round first. It changes neither the poses nor the
 * resolver, and a pose whose skeleton or retargeter is missing is skipped.
 */
#include <cstdint>
#include <memory>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/debug/debug_draw_pose.h"
#include "rig/resolver/rig_resolver.h"
#include "rig/rig_graph_retargeter.h"
#include "animation/layers/retarget_debug_drawing.h"

namespace runtime_rig::resolver {
namespace {

// The two colours go to drawPose in this order, set before unset.
struct PoseColours {
  float set[4];
  float unset[4];
};

// Each value is a single bit, so they combine freely: 0x500 draws the source (0x100) and the
// target (0x400).
constexpr std::uint32_t kSourceRest = 0x4;
constexpr std::uint32_t kReproportionedSourceRest = 0x8;
constexpr std::uint32_t kTargetRest = 0x10;
constexpr std::uint32_t kSource = 0x100;
constexpr std::uint32_t kSourceBuffer = 0x200;
constexpr std::uint32_t kTarget = 0x400;

// For the three rest poses the unset colour is half the set one, as in 0.3 and 0.15. The live
// poses below go from 1.0 down to 0.15, so they stand out against the rests. The fourth component
// stays 1.
constexpr PoseColours kSourceRestColours{{0.24f, 0.3f, 0.0f, 1.0f}, {0.12f, 0.15f, 0.0f, 1.0f}};
constexpr PoseColours kReproportionedColours{{0.0f, 0.0f, 0.3f, 1.0f}, {0.0f, 0.0f, 0.15f, 1.0f}};
constexpr PoseColours kTargetRestColours{{0.3f, 0.0f, 0.3f, 1.0f}, {0.15f, 0.0f, 0.15f, 1.0f}};
constexpr PoseColours kSourceColours{{0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.15f, 0.0f, 1.0f}};
constexpr PoseColours kSourceBufferColours{{0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.15f, 1.0f}};
constexpr PoseColours kTargetColours{{1.0f, 0.0f, 1.0f, 1.0f}, {0.15f, 0.0f, 0.15f, 1.0f}};

// The rest poses stand facing the other way round: half a turn about the vertical axis.
math::Transform halfTurnAboutY() {
  math::Transform turn = math::Transform::identity();
  // glm takes w first, so this is w = 0 and y = 1: the cosine and sine of 90 degrees, half of the
  // 180 degree turn.
  turn.rotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
  return turn;
}

void draw(std::int32_t entityId, const animation::Pose& pose, const PoseColours& colours,
          const math::Transform& placement) {
  animation::debug::drawPose(entityId, pose, colours.set, colours.unset, 0.0f, placement, {});
}

// The pose passed in serves only to find the skeleton; its own joints are not drawn. The lock
// keeps the hierarchy, and with it the default pose, alive during the drawing.
void drawRest(std::int32_t entityId, const animation::Pose& of, const PoseColours& colours) {
  const std::shared_ptr<const animation::Hierarchy> hierarchy = of.hierarchy.lock();
  if (hierarchy && hierarchy->defaultPose) draw(entityId, *hierarchy->defaultPose, colours, halfTurnAboutY());
}

// The source skeleton's rest with the retargeter's offset pose added; nothing when the
// offset pose is not of the source skeleton.
void drawReproportionedRest(std::int32_t entityId, const animation::Hierarchy& source,
                            const runtime_rig::RigGraphRetargeter& retargeter) {
  const std::shared_ptr<const animation::Pose>& offset = retargeter.offsetPose();
  // The skeletons are compared by address, so an offset pose of an equal but separate hierarchy
  // draws nothing.
  if (!offset || offset->hierarchy.lock().get() != &source || !source.defaultPose) return;
  // A pooled pose takes the sum, which leaves the skeleton's shared default pose unchanged. The
  // weight of 1 applies the offset in full.
  const std::shared_ptr<animation::Pose> rest = source.acquirePooledPose();
  if (animation::blendAdditive(*source.defaultPose, *offset, *rest, 1.0f))
    draw(entityId, *rest, kReproportionedColours, halfTurnAboutY());
}

}  // namespace

void RigResolver::drawDebug(const animation::Pose& source, const animation::Pose& target,
                            std::int32_t entityId) const {
  const std::uint32_t flags = animation::retargetDebugFlags();
  // With no bit set, the call ends before any transform is built or skeleton locked.
  if (flags == 0) return;
  const math::Transform identity = math::Transform::identity();
  if ((flags & kSourceRest) != 0) drawRest(entityId, source, kSourceRestColours);
  // Needs the resolver's own source skeleton as well as a retargeter, because the offset pose
  // comes from the latter.
  if ((flags & kReproportionedSourceRest) != 0 && source_ && retargeter_)
    drawReproportionedRest(entityId, *source_, *retargeter_);
  if ((flags & kTargetRest) != 0) drawRest(entityId, target, kTargetRestColours);
  if ((flags & kSource) != 0) draw(entityId, source, kSourceColours, identity);
  // This pose belongs to the retargeter, not to the caller, so it can be drawn only when there is
  // one.
  if ((flags & kSourceBuffer) != 0 && retargeter_) draw(entityId, retargeter_->sourceBuffer(), kSourceBufferColours, identity);
  if ((flags & kTarget) != 0) draw(entityId, target, kTargetColours, identity);
}

}  // namespace runtime_rig::resolver
