/*
 * Builds the hand and controller clip names from word tables and serves them by index. Each full
 * name table is filled once, on the first lookup that needs it, and kept in static storage, so the
 * returned views stay valid after the call. Lookups check their indices first, then use the same
 * flat index formula as the builders; the two must change together.
 */
#include "animation/layers/HandLayer.h"

#include <array>
#include <string>

namespace animation {
namespace {

// The order must match HandPose, since the enum value is the index here.
constexpr std::array<std::string_view, kHandPoseCount> kPoseWords = {
    "neutral", "open", "close", "fist", "peace", "pinch", "thumb", "index", "middle", "ring", "little"};

// Types 2 to 4 share one word, so their clip names are identical.
constexpr std::array<std::string_view, kControllerTypeCount> kModelWords = {
    "brunt", "tarrow", "tarrow2", "tarrow2", "tarrow2"};

// Indexed by ControllerClip; a suffix out of order would give a clip another clip's name.
constexpr std::array<std::string_view, kControllerClipCount> kClipSuffixes = {
    "button01", "button01_rest", "button02",     "button02_rest", "button03", "button03_rest",
    "both02and03", "both02and03_rest", "capsense", "grip",          "grip_rest", "neutral",
    "stick",    "stick_rest",    "stickE",       "stickN",        "stickNE",  "stickNW",
    "stickS",   "stickSE",       "stickSW",      "stickW",        "trigger",  "trigger_rest"};

constexpr std::int32_t kTypeWithoutCapsense = 1;

bool inRange(std::int32_t value, std::int32_t count) { return value >= 0 && value < count; }

using PoseNames = std::array<std::string, kHandSideCount * kHandPoseCount>;
using ControllerNames = std::array<std::string, kControllerTypeCount * kHandSideCount * kControllerClipCount>;

const PoseNames& poseNames() {
  static const PoseNames names = [] {
    PoseNames built;
    for (std::int32_t side = 0; side < kHandSideCount; ++side) {
      for (std::int32_t pose = 0; pose < kHandPoseCount; ++pose) {
        built[side * kHandPoseCount + pose] =
            std::string(side == 0 ? "hands_anim_L_hand_" : "hands_anim_R_hand_") + std::string(kPoseWords[pose]);
      }
    }
    return built;
  }();
  return names;
}

const ControllerNames& controllerNames() {
  static const ControllerNames names = [] {
    ControllerNames built;
    for (std::int32_t type = 0; type < kControllerTypeCount; ++type) {
      for (std::int32_t side = 0; side < kHandSideCount; ++side) {
        for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip) {
          // The skipped slot keeps its default empty string, which the lookup then returns with no
          // special case.
          if (type == kTypeWithoutCapsense && clip == kClipCapsense) continue;
          built[(type * kHandSideCount + side) * kControllerClipCount + clip] =
              "hands_" + std::string(kModelWords[type]) + "Controller_" + (side == 0 ? "l" : "r") + "_" +
              std::string(kClipSuffixes[clip]);
        }
      }
    }
    return built;
  }();
  return names;
}

}  // namespace

std::string_view HandLayer::handPoseClipName(std::int32_t pose, std::int32_t side) {
  if (!inRange(pose, kHandPoseCount) || !inRange(side, kHandSideCount)) return {};
  return poseNames()[side * kHandPoseCount + pose];
}

std::string_view HandLayer::controllerClipName(std::int32_t clip, std::int32_t type, std::int32_t side) {
  if (!inRange(clip, kControllerClipCount) || !inRange(type, kControllerTypeCount) || !inRange(side, kHandSideCount)) {
    return {};
  }
  // Clips vary fastest, then sides, then types: type 2, side 1, clip 8 gives (2 * 2 + 1) * 24 + 8
  // = 128, "hands_tarrow2Controller_r_capsense".
  return controllerNames()[(type * kHandSideCount + side) * kControllerClipCount + clip];
}

}  // namespace animation
