/*
 * Resolves the joints the IK solvers need from fixed names, checks the resulting indices against a
 * hierarchy and marks them in a byte mask. The usual path is to resolve, then validate, then mark
 * or build solvers, because resolving itself reports no failure and leaves -1 for a missing name.
 * The whole-body record handles its own joints and passes each arm and leg on to the limb record's
 * method of the same purpose.
 */
#include "animation/ik/ik_joint_indices.h"

#include <string>

#include "animation/hierarchy.h"

namespace animation {
namespace {

bool inRange(std::int32_t joint, std::int32_t count) { return joint >= 0 && joint < count; }

// Skips -1 as well as indices past the end, so callers can pass optional or unresolved joints
// without testing them.
void mark(std::vector<std::uint8_t>& mask, std::int32_t joint) {
  if (joint >= 0 && static_cast<std::size_t>(joint) < mask.size()) mask[static_cast<std::size_t>(joint)] = 1;
}

// Side + limb + part + "_jnt", for example "LeftArmUpperTwist2_jnt".
IkLimbIndices resolveLimb(const Hierarchy& hierarchy, const std::string& side, const char* limb, const char* end,
                          const char* endPart) {
  const auto find = [&](const std::string& name) { return hierarchy.findJointIndex(side + name + "_jnt"); };
  const std::string part(limb);
  IkLimbIndices indices;
  indices.upper = find(part + "Upper");
  indices.lower = find(part + "Lower");
  // The end names carry no limb prefix: side "Left" with "HandWrist" gives "LeftHandWrist_jnt",
  // while the bones above it give "LeftArmUpper_jnt".
  indices.end = find(end);
  indices.lowerPart = find(part + "LowerPart");
  indices.endPart = find(endPart);
  for (std::size_t t = 0; t < 3; ++t) {
    // Names count from 1 and slots from 0, so slot 0 holds "UpperTwist1".
    indices.upperTwists[t] = find(part + "UpperTwist" + std::to_string(t + 1));
    indices.lowerTwists[t] = find(part + "LowerTwist" + std::to_string(t + 1));
  }
  return indices;
}

}  // namespace

bool IkLimbIndices::isValidFor(std::int32_t count) const {
  // Just -1 means absent; another value outside the range, such as -2 or the joint count itself,
  // fails the record.
  const auto optional = [count](std::int32_t joint) { return joint == -1 || inRange(joint, count); };
  // Each listed twist must exist, but the list may have any length: an empty one passes, while the
  // default of three -1 entries fails.
  for (std::int32_t twist : upperTwists)
    if (!inRange(twist, count)) return false;
  for (std::int32_t twist : lowerTwists)
    if (!inRange(twist, count)) return false;
  return inRange(upper, count) && inRange(lower, count) && inRange(end, count) && optional(lowerPart) &&
         optional(endPart);
}

void IkLimbIndices::markJoints(std::vector<std::uint8_t>& mask) const {
  for (std::int32_t joint : {upper, lower, end, lowerPart, endPart}) mark(mask, joint);
  for (std::int32_t twist : upperTwists) mark(mask, twist);
  for (std::int32_t twist : lowerTwists) mark(mask, twist);
}

// Assigning a fresh record first also resets the spine and twist lists to their default lengths,
// so nothing from an earlier hierarchy survives a second call.
void IkJointIndices::resolve(const Hierarchy& hierarchy) {
  *this = IkJointIndices{};
  const auto find = [&hierarchy](const char* name) { return hierarchy.findJointIndex(name); };
  headTarget = find("HeadTracker_tgt");
  leftHandTarget = find("LeftHandTracker_tgt");
  rightHandTarget = find("RightHandTracker_tgt");
  root = find("Root_jnt");
  hips = find("Hips_jnt");
  chest = find("Chest_jnt");
  neck = find("Neck_jnt");
  head = find("Head_jnt");
  spine = {find("SpineLower_jnt"), find("SpineMiddle_jnt"), find("SpineUpper_jnt")};
  rightShoulder = find("RightShoulder_jnt");
  leftShoulder = find("LeftShoulder_jnt");
  rightArm = resolveLimb(hierarchy, "Right", "Arm", "HandWrist", "HandPart");
  leftArm = resolveLimb(hierarchy, "Left", "Arm", "HandWrist", "HandPart");
  rightLeg = resolveLimb(hierarchy, "Right", "Leg", "FootAnkle", "FootPart");
  leftLeg = resolveLimb(hierarchy, "Left", "Leg", "FootAnkle", "FootPart");
}

bool IkJointIndices::isValidFor(const Hierarchy& hierarchy) const {
  const auto count = static_cast<std::int32_t>(hierarchy.getJointCount());
  // The three tracker targets are as mandatory as the body joints, so a skeleton without them is
  // refused even if its bones are complete.
  for (std::int32_t joint : {headTarget, leftHandTarget, rightHandTarget, root, hips, chest, neck, head,
                             rightShoulder, leftShoulder})
    if (!inRange(joint, count)) return false;
  // As with the twists, the number of spine entries is not checked, just their range.
  for (std::int32_t joint : spine)
    if (!inRange(joint, count)) return false;
  return rightArm.isValidFor(count) && rightLeg.isValidFor(count) && leftArm.isValidFor(count) &&
         leftLeg.isValidFor(count);
}

void IkJointIndices::markJoints(std::vector<std::uint8_t>& mask) const {
  for (std::int32_t joint : {headTarget, leftHandTarget, rightHandTarget, root, hips, chest, neck, head,
                             rightShoulder, leftShoulder})
    mark(mask, joint);
  for (std::int32_t joint : spine) mark(mask, joint);
  // Pointers avoid copying the limb records, and with them their twist vectors, into the
  // initialiser list.
  for (const IkLimbIndices* limb : {&rightArm, &rightLeg, &leftArm, &leftLeg}) limb->markJoints(mask);
}

}  // namespace animation
