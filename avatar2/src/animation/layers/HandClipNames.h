#pragma once

#include <cstdint>
#include <string_view>

namespace animation {

inline constexpr std::int32_t kHandSideCount = 2;  // 0 left, 1 right
inline constexpr std::int32_t kHandPoseCount = 11;
inline constexpr std::int32_t kControllerTypeCount = 5;
inline constexpr std::int32_t kControllerClipCount = 24;

// Hand poses in clip-table order.
enum HandPose : std::int32_t {
  kPoseNeutral, kPoseOpen, kPoseClose, kPoseFist, kPosePeace, kPosePinch,
  kPoseThumb, kPoseIndex, kPoseMiddle, kPoseRing, kPoseLittle,
};

// Controller clips in clip-table order; the eight stick directions follow kClipStickE
// in the order of the stick-direction blend.
enum ControllerClip : std::int32_t {
  kClipButton01, kClipButton01Rest, kClipButton02, kClipButton02Rest, kClipButton03,
  kClipButton03Rest, kClipBoth02And03, kClipBoth02And03Rest, kClipCapsense, kClipGrip,
  kClipGripRest, kClipNeutral, kClipStick, kClipStickRest, kClipStickE, kClipStickN,
  kClipStickNE, kClipStickNW, kClipStickS, kClipStickSE, kClipStickSW, kClipStickW,
  kClipTrigger, kClipTriggerRest,
};

// "hands_anim_L_hand_neutral" ... "hands_anim_R_hand_little"; empty out of range.
std::string_view handPoseClipName(std::int32_t pose, std::int32_t side);
// "hands_<model>Controller_<l|r>_<suffix>", e.g. "hands_bruntController_l_button01";
// empty out of range and for the capsense clip of type 1, which has none.
std::string_view controllerClipName(std::int32_t clip, std::int32_t type, std::int32_t side);

}  // namespace animation
