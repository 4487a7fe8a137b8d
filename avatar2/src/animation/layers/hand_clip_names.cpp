/*
 * Builds the hand pose and controller clip names at compile time and serves them by index. Two
 * constant tables are filled from short word lists, and the two HandLayer lookups check their
 * arguments and return views into those tables. Word lists, table layout and lookups share the
 * index order of the enums in the names header, so a change to one must be made in all.
 */
#include "animation/layers/hand_layer.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace animation {
namespace {

// Indexed by HandPose; a reordered word would silently name another pose's clip.
constexpr std::array<std::string_view, kHandPoseCount> kPoseWords = {
    "neutral", "open", "close", "fist", "peace", "pinch", "thumb", "index", "middle", "ring", "little"};

// Controller types 2, 3 and 4 share one word and therefore the same clip names.
constexpr std::array<std::string_view, kControllerTypeCount> kModelWords = {
    "brunt", "tarrow", "tarrow2", "tarrow2", "tarrow2"};

// Indexed by ControllerClip, so the order must match that enum.
constexpr std::array<std::string_view, kControllerClipCount> kClipSuffixes = {
    "button01", "button01_rest", "button02",     "button02_rest", "button03", "button03_rest",
    "both02and03", "both02and03_rest", "capsense", "grip",          "grip_rest", "neutral",
    "stick",    "stick_rest",    "stickE",       "stickN",        "stickNE",  "stickNW",
    "stickS",   "stickSE",       "stickSW",      "stickW",        "trigger",  "trigger_rest"};

constexpr std::int32_t kTypeWithoutCapsense = 1;

bool inRange(std::int32_t value, std::int32_t count) { return value >= 0 && value < count; }

// A clip name in a fixed buffer: the tables below are constants, complete before any
// code of the library runs, and need nothing at exit.
struct FixedName {
  // The longest name, "hands_tarrow2Controller_l_both02and03_rest", takes 42 characters. Append
  // does not check the bound, but the tables are constant expressions, so an overrun stops
  // compilation.
  static constexpr std::size_t kCapacity = 48;
  char text[kCapacity]{};
  std::size_t length = 0;

  constexpr void append(std::string_view part) {
    for (const char c : part) text[length++] = c;
  }
  // Points into this object's buffer, so the view is good only as long as the object; the tables'
  // static storage makes it last for the whole program.
  constexpr std::string_view view() const { return {text, length}; }
};

using PoseNames = std::array<FixedName, kHandSideCount * kHandPoseCount>;
using ControllerNames = std::array<FixedName, kControllerTypeCount * kHandSideCount * kControllerClipCount>;

constexpr PoseNames kPoseNames = [] {
  PoseNames built{};
  for (std::int32_t side = 0; side < kHandSideCount; ++side) {
    for (std::int32_t pose = 0; pose < kHandPoseCount; ++pose) {
      // Rows are sides, columns poses: side 1 with pose 3 is entry 14, "hands_anim_R_hand_fist".
      FixedName& name = built[side * kHandPoseCount + pose];
      name.append(side == 0 ? "hands_anim_L_hand_" : "hands_anim_R_hand_");
      name.append(kPoseWords[pose]);
    }
  }
  return built;
}();

constexpr ControllerNames kControllerNames = [] {
  ControllerNames built{};
  for (std::int32_t type = 0; type < kControllerTypeCount; ++type) {
    for (std::int32_t side = 0; side < kHandSideCount; ++side) {
      for (std::int32_t clip = 0; clip < kControllerClipCount; ++clip) {
        // The skipped entry keeps length 0, so its lookup gives an empty view, just as an
        // out-of-range argument does.
        if (type == kTypeWithoutCapsense && clip == kClipCapsense) continue;
        // Type, then side, then clip: type 2, side 1, clip 9 is (2 * 2 + 1) * 24 + 9 = 129,
        // "hands_tarrow2Controller_r_grip".
        FixedName& name = built[(type * kHandSideCount + side) * kControllerClipCount + clip];
        name.append("hands_");
        name.append(kModelWords[type]);
        name.append("Controller_");
        name.append(side == 0 ? "l" : "r");
        name.append("_");
        name.append(kClipSuffixes[clip]);
      }
    }
  }
  return built;
}();

}  // namespace

// Takes the pose before the side, while the table is laid out by side first.
std::string_view HandLayer::handPoseClipName(std::int32_t pose, std::int32_t side) {
  if (!inRange(pose, kHandPoseCount) || !inRange(side, kHandSideCount)) return {};
  return kPoseNames[side * kHandPoseCount + pose].view();
}

std::string_view HandLayer::controllerClipName(std::int32_t clip, std::int32_t type, std::int32_t side) {
  // Each argument is checked by itself, because a bad one could still combine with the others into
  // a valid index and yield a wrong name.
  if (!inRange(clip, kControllerClipCount) || !inRange(type, kControllerTypeCount) || !inRange(side, kHandSideCount)) {
    return {};
  }
  return kControllerNames[(type * kHandSideCount + side) * kControllerClipCount + clip].view();
}

}  // namespace animation
