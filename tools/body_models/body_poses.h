#pragma once

#include <map>
#include <string>
#include <vector>

namespace body_models {

// A body pose as model-parameter values by name; parameters left out are 0.
// Translations are in the models' steps of 10 cm.
using PoseValues = std::map<std::string, float>;

struct NamedPose {
  std::string name;
  PoseValues values;
};

// The poses a user takes in front of the tracker, each within every model's limits
// and free of self-collision: "stand", "reach_forward", "reach_up", "reach_side",
// "tpose", "crouch", "sit".
const std::vector<NamedPose>& plausiblePoses();
const PoseValues& plausiblePose(const std::string& name);
// Poses no human takes: "knees_backwards", "arms_through_torso".
const std::vector<NamedPose>& implausiblePoses();

// a + t (b - a), name by name.
PoseValues blendPoses(const PoseValues& a, const PoseValues& b, float t);

}  // namespace body_models
