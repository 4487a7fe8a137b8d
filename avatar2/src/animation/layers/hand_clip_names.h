#pragma once

#include <cstddef>
#include <cstdint>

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

// Positions in the hand clip table.
constexpr std::size_t handPoseIndex(std::int32_t side, std::int32_t pose) {
  return static_cast<std::size_t>(side * kHandPoseCount + pose);
}
constexpr std::size_t controllerClipIndex(std::int32_t type, std::int32_t side, std::int32_t clip) {
  return static_cast<std::size_t>(kHandSideCount * kHandPoseCount + type * kHandSideCount * kControllerClipCount +
                                  side * kControllerClipCount + clip);
}

}  // namespace animation
