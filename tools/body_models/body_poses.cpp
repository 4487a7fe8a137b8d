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
const PoseValues kArmsDown = mirrored({{"arm_ry", 1.3f}, {"forearm_rz", -0.2f}});

}  // namespace

const std::vector<NamedPose>& plausiblePoses() {
  static const std::vector<NamedPose> poses = {
      {"stand", merge(kStandingLegs, kArmsDown)},
      {"reach_forward", merge(kStandingLegs, mirrored({{"arm_rz", -1.45f}, {"arm_ry", 0.1f}, {"forearm_rz", -0.1f}}))},
      {"reach_up", merge(kStandingLegs, mirrored({{"arm_ry", -1.35f}, {"arm_rz", -0.2f}, {"forearm_rz", -0.1f}}))},
      {"reach_side", merge(merge(kStandingLegs, {{"r_arm_ry", 1.3f}, {"r_forearm_rz", -0.2f}}),
                           {{"l_arm_ry", 0.05f}, {"l_arm_rz", -0.1f}})},
      {"tpose", kStandingLegs},
      {"crouch", merge(merge(mirrored({{"upleg_rz", -1.2f}, {"leg_rz", 1.6f}, {"talocrural_rz", -0.4f},
                                       {"arm_rz", -1.0f}, {"arm_ry", 0.5f}, {"forearm_rz", -0.4f}}),
                             {{"root_ty", -3.0f}, {"root_rz", 0.3f}}),
                       {{"spine_bend0", 0.2f}, {"spine_bend1", 0.1f}})},
      {"sit", merge(mirrored({{"upleg_rz", -1.5f}, {"leg_rz", 1.5f}, {"arm_ry", 1.2f}, {"arm_rz", -0.5f},
                              {"forearm_rz", -1.0f}}),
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
      {"arms_through_torso", merge(kStandingLegs, mirrored({{"arm_rz", -2.9f}, {"arm_ry", 0.9f}, {"forearm_rz", -2.3f}}))},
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
