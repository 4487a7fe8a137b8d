/*
 * Builds the humanoid skeleton that the IK tests share, from a table of joint names, parent names
 * and offsets. The centre chain is listed by hand, and one loop adds the left and right limbs by
 * mirroring X. A last pass drops the omitted names and turns parent names into indices, which
 * works because a parent is listed before its children. Without omissions or extras the rig has 57
 * joints.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "test_rigs.h"

namespace animation_test {

// A humanoid with every IK joint name: Y up, facing +Z, its left at +X, metres. Names
// in `omit` are left out; their children become roots. `extra` leaf joints hang from the
// chest, to size the skeleton.
inline std::shared_ptr<animation::Hierarchy> ikRig(const std::vector<std::string>& omit = {}, int extra = 0) {
  std::vector<std::string> names;
  std::vector<std::int32_t> parents;
  std::vector<math::Transform> rest;
  // (name, parent name, offset from the parent)
  struct Joint {
    std::string name;
    std::string parent;
    float x, y, z;
  };
  std::vector<Joint> joints = {
      {"Root_jnt", "", 0, 0, 0},           {"Hips_jnt", "Root_jnt", 0, 0.95f, 0},
      {"SpineLower_jnt", "Hips_jnt", 0, 0.08f, 0}, {"SpineMiddle_jnt", "SpineLower_jnt", 0, 0.1f, 0},
      {"SpineUpper_jnt", "SpineMiddle_jnt", 0, 0.1f, 0}, {"Chest_jnt", "SpineUpper_jnt", 0, 0.1f, 0},
      {"Neck_jnt", "Chest_jnt", 0, 0.12f, 0},  {"Head_jnt", "Neck_jnt", 0, 0.1f, 0},
      {"HeadTracker_tgt", "Head_jnt", 0, 0.07f, 0.1f},
  };
  // The sign s mirrors the X offsets, so both sides have equal bone lengths: 0.28 and 0.25 in the
  // arm. At rest the left wrist is at (0.71, 1.41, 0).
  for (const auto& [side, s] : {std::pair<std::string, float>{"Left", 1.0f}, {"Right", -1.0f}}) {
    const auto n = [&side](const std::string& part) { return side + part; };
    joints.push_back({n("Shoulder_jnt"), "Chest_jnt", s * 0.04f, 0.08f, 0});
    joints.push_back({n("ArmUpper_jnt"), n("Shoulder_jnt"), s * 0.14f, 0, 0});
    // The twist joints are siblings under the upper arm, at 0.07, 0.14 and 0.21 of its 0.28, not a
    // chain; turning one does not move the next.
    for (int t = 1; t <= 3; ++t)
      joints.push_back({n("ArmUpperTwist" + std::to_string(t) + "_jnt"), n("ArmUpper_jnt"), s * 0.07f * t, 0, 0});
    joints.push_back({n("ArmLower_jnt"), n("ArmUpper_jnt"), s * 0.28f, 0, 0});
    joints.push_back({n("ArmLowerPart_jnt"), n("ArmLower_jnt"), s * 0.12f, 0, 0});
    for (int t = 1; t <= 3; ++t)
      joints.push_back({n("ArmLowerTwist" + std::to_string(t) + "_jnt"), n("ArmLower_jnt"), s * 0.06f * t, 0, 0});
    joints.push_back({n("HandWrist_jnt"), n("ArmLower_jnt"), s * 0.25f, 0, 0});
    joints.push_back({n("HandPart_jnt"), n("HandWrist_jnt"), s * 0.09f, 0, 0});
    joints.push_back({n("HandTracker_tgt"), n("HandWrist_jnt"), s * 0.05f, 0, 0});
    joints.push_back({n("LegUpper_jnt"), "Hips_jnt", s * 0.09f, -0.05f, 0});
    for (int t = 1; t <= 3; ++t)
      joints.push_back({n("LegUpperTwist" + std::to_string(t) + "_jnt"), n("LegUpper_jnt"), 0, -0.1f * t, 0});
    // The knee sits 0.01 forward and the ankle comes back by as much, so the resting leg is
    // slightly bent and the ankle is straight below the hip.
    joints.push_back({n("LegLower_jnt"), n("LegUpper_jnt"), 0, -0.42f, 0.01f});
    joints.push_back({n("LegLowerPart_jnt"), n("LegLower_jnt"), 0, -0.2f, 0});
    for (int t = 1; t <= 3; ++t)
      joints.push_back({n("LegLowerTwist" + std::to_string(t) + "_jnt"), n("LegLower_jnt"), 0, -0.1f * t, 0});
    joints.push_back({n("FootAnkle_jnt"), n("LegLower_jnt"), 0, -0.42f, -0.01f});
    joints.push_back({n("FootPart_jnt"), n("FootAnkle_jnt"), 0, -0.06f, 0.13f});
  }
  // Extras go last, so the indices of the joints before them do not depend on how many there are.
  for (int e = 0; e < extra; ++e) joints.push_back({"Extra" + std::to_string(e) + "_jnt", "Chest_jnt", 0, 0.01f, 0});
  for (const Joint& joint : joints) {
    if (std::ranges::find(omit, joint.name) != omit.end()) continue;
    const auto parent = std::ranges::find(names, joint.parent);
    // The index refers to the names kept so far, so a parent that was omitted is not found and
    // gives -1. The child keeps its offset unchanged: without Chest_jnt, the neck becomes a root
    // at (0, 0.12, 0), not at its old height.
    parents.push_back(parent == names.end() ? -1 : static_cast<std::int32_t>(parent - names.begin()));
    names.push_back(joint.name);
    rest.push_back(at(joint.x, joint.y, joint.z));
  }
  return animation::Hierarchy::create("IkRig", 1, names, {}, parents, rest, animation::PoseSpace::Local);
}

}  // namespace animation_test
