/*
 * Turns a pose into debug lines, either as plain bones or as a skeleton with an arrow and joint
 * axes. Both drawing functions hold the pose's hierarchy for the whole call and draw nothing once
 * it has expired. Their lines go through drawLine, so the core's debug queue keeps those with a
 * positive lifetime.
 */
#include "animation/debug/debug_draw_pose.h"

#include <algorithm>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/debug/debug_draw.h"

namespace animation {

void debugDrawPose(std::int32_t entityId, const Pose& pose, const float colour[4], const float rootColour[4],
                   float lifetime, const math::Transform& root, std::vector<DebugBoneLine>& lines) {
  const std::shared_ptr<const Hierarchy> hierarchy = pose.hierarchy.lock();
  if (!hierarchy) return;
  const std::size_t count = std::min(pose.jointTransforms.size(), hierarchy->parents.size());
  // Positions are all worked out first, so a bone can start at its parent's wherever that parent
  // stands in the joint order.
  std::vector<glm::vec4> positions(count);
  for (std::size_t joint = 0; joint < count; ++joint)
    positions[joint] = root.compose(computeCharacterSpaceTransform(pose, static_cast<std::int32_t>(joint))).translation;
  for (std::size_t joint = 0; joint < count; ++joint) {
    const std::int32_t parent = hierarchy->parents[joint];
    // A joint without a parent gets a line from the root's translation: parents {-1, 0, 0} give
    // one line in rootColour and two in colour.
    const glm::vec4& from = parent >= 0 ? positions[static_cast<std::size_t>(parent)] : root.translation;
    const glm::vec4& to = positions[joint];
    DebugBoneLine line{{from.x, from.y, from.z}, {to.x, to.y, to.z}};
    debug::drawLine(entityId, line.start, line.end, parent >= 0 ? colour : rootColour, lifetime);
    lines.push_back(line);
  }
}

namespace debug {
namespace {

constexpr float kAxisLength = 0.04f;
constexpr float kJointSize = 0.05f;

void line(std::int32_t id, const glm::vec3& from, const glm::vec3& to, const float colour[4], float lifetime) {
  const float start[3] = {from.x, from.y, from.z};
  const float end[3] = {to.x, to.y, to.z};
  drawLine(id, start, end, colour, lifetime);
}

}  // namespace

void drawPose(std::int32_t lineId, const Pose& pose, const float colourSet[4], const float colourUnset[4],
              float lifetime, const math::Transform& root, const std::vector<std::int32_t>& joints) {
  const std::shared_ptr<const Hierarchy> hierarchy = pose.hierarchy.lock();
  if (!hierarchy || pose.jointTransforms.empty()) return;
  const math::Transform placement = getThreadDebugRootTransform()->transform.compose(root);
  // w is set to 1 whatever the pose stored, so the value is placed as a point.
  const auto place = [&](const glm::vec4& p) { return glm::vec3(placement.transformPoint(glm::vec4(glm::vec3(p), 1.0f))); };
  // Reads the caller's pose, not the converted copy. A joint past the end of the mask takes
  // colourUnset.
  const auto colourOf = [&](std::size_t joint) {
    return joint < pose.setMask.jointMask.size() && pose.setMask.jointMask[joint] != 0 ? colourSet : colourUnset;
  };

  // Declared outside the branch because z refers to the copy until the end of the function. The
  // caller's pose is const, so the conversion runs on a pooled pose; one already in character
  // space is used directly.
  std::shared_ptr<Pose> converted;
  if (pose.space != PoseSpace::Character) {
    converted = hierarchy->acquirePooledPose();
    converted->copyFrom(pose);
    converted->convertToSpace(PoseSpace::Character);
  }
  const Pose& z = converted ? *converted : pose;
  const std::size_t count = std::min(z.jointTransforms.size(), hierarchy->parents.size());

  const glm::vec3 r(z.jointTransforms[0].translation);
  const glm::vec3 t = r + glm::vec3(hierarchy->referenceAxis[0], hierarchy->referenceAxis[1], hierarchy->referenceAxis[2]);
  // The arrow head reaches a tenth of the way back from the tip. With joint 0 at the origin and
  // the axis (0, 1, 0), the tip is (0, 1, 0) and the barbs end at (0.1, 0.9, 0) and (-0.1, 0.9,
  // 0), before placement.
  const glm::vec3 b = t + 0.1f * (r - t);
  const glm::vec3 side(0.1f, 0.0f, 0.0f);
  const glm::vec4 tip(t, 1.0f);
  line(lineId, place(glm::vec4(r, 1.0f)), place(tip), colourOf(0), lifetime);
  line(lineId, place(tip), place(glm::vec4(b + side, 1.0f)), colourOf(0), lifetime);
  line(lineId, place(tip), place(glm::vec4(b - side, 1.0f)), colourOf(0), lifetime);

  for (std::size_t joint = 0; joint < count; ++joint) {
    const std::int32_t parent = hierarchy->parents[joint];
    // Parents {-1, 0, 1, 1} give lines for joints 2 and 3 only. The upper bound protects the
    // parent lookup when the pose holds fewer transforms than the hierarchy has joints.
    if (parent <= 0 || static_cast<std::size_t>(parent) >= count) continue;
    line(lineId, place(z.jointTransforms[joint].translation),
         place(z.jointTransforms[static_cast<std::size_t>(parent)].translation), colourOf(joint), lifetime);
  }

  const DebugDrawCallbackInfo& callbacks = debugDrawCallbackInfo();
  for (const std::int32_t listed : joints) {
    if (listed < 0 || static_cast<std::size_t>(listed) >= count) continue;
    const math::Transform& local = z.jointTransforms[static_cast<std::size_t>(listed)];
    const glm::quat rotation = placement.rotation * local.rotation;
    const glm::vec3 position = place(local.translation);
    // Only the callback receives the scale; the axis lines below use rotation and position alone,
    // so their length does not follow it.
    const glm::vec3 scale = glm::vec3(placement.scale) * glm::vec3(local.scale);
    // Without a pose callback the axes are still drawn as lines.
    if (callbacks.drawPose != nullptr) {
      const DrawnJoint drawn{{position.x, position.y, position.z},
                             {rotation.x, rotation.y, rotation.z, rotation.w},
                             {scale.x, scale.y, scale.z}};
      const DebugLineContext context{callbacks.hostContext, 0};
      callbacks.drawPose(&drawn, kJointSize, &context);
    }
    for (const glm::vec3& axis : {glm::vec3(0, 0, kAxisLength), glm::vec3(0, kAxisLength, 0), glm::vec3(kAxisLength, 0, 0)})
      line(lineId, position, position + rotation * axis, colourOf(static_cast<std::size_t>(listed)), lifetime);
  }
}

}  // namespace debug

}  // namespace animation
