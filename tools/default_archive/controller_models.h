#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One handheld controller model of the default archive: two halves, each a root node
// carrying its own mesh skinned to that node, so that a half follows the skeleton joint
// it is renamed to when it reaches an avatar.
struct ControllerModel {
  std::string assetName;     // the manifest's name of the model
  std::string leftSource;    // the root node of the left half
  std::string rightSource;   // the root node of the right half
  std::vector<std::uint8_t> glb;
};

// The joints of the default avatar that the halves follow.
inline constexpr const char* kLeftControllerJoint = "LeftHandWrist_jnt";
inline constexpr const char* kRightControllerJoint = "RightHandWrist_jnt";

// The four controller models, in controller type order (0 to 3).
std::vector<ControllerModel> controllerModels();
