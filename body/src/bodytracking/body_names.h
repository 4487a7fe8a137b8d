/*
 * Holds the joint and scale parameter names as inline constants, so that the sources that look
 * them up share one spelling.
 */
#pragma once

namespace KYXBodyTracking::names {

// Joints and scale parameters that calibration, markers and parameter sets look up.
inline constexpr const char* kHead = "b_head";
inline constexpr const char* kRoot = "b_root";
inline constexpr const char* kLeftWrist = "b_l_wrist";
inline constexpr const char* kRightWrist = "b_r_wrist";
inline constexpr const char* kLeftForearm = "b_l_forearm";
inline constexpr const char* kRightForearm = "b_r_forearm";
inline constexpr const char* kLeftArm = "b_l_arm";
inline constexpr const char* kRightArm = "b_r_arm";
inline constexpr const char* kLeftShoulder = "b_l_shoulder";
inline constexpr const char* kRightShoulder = "b_r_shoulder";
// The loaded character needs all four scale names from here on whenever scaleModelParameters runs,
// even with no height or arm length to fit, because it looks them all up first.
inline constexpr const char* kScaleGlobal = "scale_global";
inline constexpr const char* kScaleShoulderWidth = "scale_shoulderwidth";
inline constexpr const char* kScaleArms = "scale_arms";
inline constexpr const char* kScaleForearms = "scale_forearms";

}  // namespace KYXBodyTracking::names
