/*
 * Turns a pose into bone lines in two passes: joint positions first, then one line per joint, both
 * drawn and recorded for the caller.
 */
#include "animation/layers/DebugDrawPose.h"

#include "animation/Hierarchy.h"
#include "animation/Pose.h"
#include "animation/layers/DebugDraw.h"

namespace animation {

void debugDrawPose(std::int32_t entityId, const Pose& pose, const float colour[4], const float rootColour[4],
                   float lifetime, const math::Transform& root, std::vector<DebugBoneLine>& lines) {
  const std::shared_ptr<const Hierarchy> hierarchy = pose.hierarchy.lock();
  // The pose holds its hierarchy weakly; once that has expired nothing is drawn and the list keeps
  // its earlier content.
  if (!hierarchy) return;
  const std::size_t count = std::min(pose.jointTransforms.size(), hierarchy->parents.size());
  std::vector<glm::vec4> positions(count);
  for (std::size_t joint = 0; joint < count; ++joint)
    positions[joint] = root.compose(computeCharacterSpaceTransform(pose, static_cast<std::int32_t>(joint))).translation;
  for (std::size_t joint = 0; joint < count; ++joint) {
    const std::int32_t parent = hierarchy->parents[joint];
    // A joint without a parent starts at the root transform's own position, so its line shows the
    // offset from there.
    const glm::vec4& from = parent >= 0 ? positions[static_cast<std::size_t>(parent)] : root.translation;
    const glm::vec4& to = positions[joint];
    DebugBoneLine line{{from.x, from.y, from.z}, {to.x, to.y, to.z}};
    debug::drawLine(entityId, line.start, line.end, parent >= 0 ? colour : rootColour, lifetime);
    lines.push_back(line);
  }
}

}  // namespace animation
