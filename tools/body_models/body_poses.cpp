#include "body_poses.h"

#include <stdexcept>

namespace body_models {
namespace {

PoseValues mirrored(PoseValues sided) {
  PoseValues both;
  for (const auto& [name, value] : sided) {
    both["l_" + name] = value;
    both["r_" + name] = value;
  }
  return both;
}

PoseValues merge(PoseValues a, const PoseValues& b) {
  for (const auto& [name, value] : b) a[name] = value;
  return a;
}

const PoseValues kStandingLegs = mirrored({{"upleg_rz", -0.05f}, {"leg_rz", 0.05f}});
// Upper-arm angles turn the arm about its frame's z (up and forward in the T-pose),
// then y, then x (along the bone). Hanging down, a little away from the side:
const PoseValues kArmsDown =
    mirrored({{"arm_rx", -0.524f}, {"arm_ry", 0.75f}, {"arm_rz", -1.197f}, {"forearm_rz", -0.2f}});

}  // namespace

const std::vector<NamedPose>& plausiblePoses() {
  static const std::vector<NamedPose> poses = {
      {"stand", merge(kStandingLegs, kArmsDown)},
      {"reach_forward",
       merge(kStandingLegs, mirrored({{"arm_rx", 0.676f}, {"arm_ry", -0.679f}, {"arm_rz", -1.416f}, {"forearm_rz", -0.1f}}))},
      {"reach_up",
       merge(kStandingLegs, mirrored({{"arm_rx", -0.76f}, {"arm_ry", -0.805f}, {"arm_rz", 1.256f}, {"forearm_rz", -0.1f}}))},
      // The left arm out to the side, a little forward and down; the right one hanging.
      {"reach_side", merge(merge(kStandingLegs, kArmsDown),
                           {{"l_arm_rx", 0.0f}, {"l_arm_ry", -0.035f}, {"l_arm_rz", -0.105f}, {"l_forearm_rz", 0.0f}})},
      {"tpose", kStandingLegs},
      {"crouch", merge(merge(mirrored({{"upleg_rz", -1.2f}, {"leg_rz", 1.6f}, {"talocrural_rz", -0.4f}, {"arm_rx", 0.386f},
                                       {"arm_ry", -0.184f}, {"arm_rz", -1.067f}, {"forearm_rz", -0.4f}}),
                             {{"root_ty", -3.0f}, {"root_rz", 0.3f}}),
                       {{"spine_bend0", 0.2f}, {"spine_bend1", 0.1f}})},
      {"sit", merge(mirrored({{"upleg_rz", -1.5f}, {"leg_rz", 1.5f}, {"arm_rx", -0.041f}, {"arm_ry", 0.566f},
                              {"arm_rz", -1.185f}, {"forearm_rz", -1.0f}}),
                    {{"root_ty", -4.5f}, {"spine_bend1", 0.1f}})},
  };
  return poses;
}

const PoseValues& plausiblePose(const std::string& name) {
  for (const NamedPose& pose : plausiblePoses())
    if (pose.name == name) return pose.values;
  throw std::out_of_range("no pose " + name);
}

const std::vector<NamedPose>& implausiblePoses() {
  static const std::vector<NamedPose> poses = {
      {"knees_backwards", merge(kArmsDown, mirrored({{"upleg_rz", -0.05f}, {"leg_rz", -0.8f}}))},
      // The upper arms swung back and across the body, through the torso, elbows folded.
      {"arms_through_torso",
       merge(kStandingLegs, mirrored({{"arm_rx", 1.494f}, {"arm_ry", 0.373f}, {"arm_rz", 2.739f}, {"forearm_rz", -2.3f}}))},
  };
  return poses;
}

PoseValues blendPoses(const PoseValues& a, const PoseValues& b, float t) {
  PoseValues result;
  for (const auto& [name, value] : a) result[name] = value * (1.0f - t);
  for (const auto& [name, value] : b) result[name] += value * t;
  return result;
}

}  // namespace body_models
