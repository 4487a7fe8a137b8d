#pragma once

#include <cstdint>
#include <string_view>

#include "core/names/hash_name.h"

// Built-in joint, channel and hierarchy names with their hashes, so that lookups by
// these names cost no hashing.
namespace names {

struct HashedName {
  std::string_view text;
  std::uint64_t hash;
};

constexpr HashedName hashed(std::string_view text) { return {text, animation::hashName(text)}; }

namespace pre_hashed {
inline constexpr HashedName rtRigRoot = hashed("RTRig_Root");
inline constexpr HashedName rtRigPelvis = hashed("RTRig_Pelvis");
inline constexpr HashedName rtRigHead = hashed("RTRig_Head");
inline constexpr HashedName rtRigLeftShoulder = hashed("RTRig_L_Shoulder");
inline constexpr HashedName rtRigRightShoulder = hashed("RTRig_R_Shoulder");
inline constexpr HashedName rtRigLeftHip = hashed("RTRig_L_Hip");
inline constexpr HashedName rtRigRightHip = hashed("RTRig_R_Hip");
inline constexpr HashedName rtRigLeftWrist = hashed("RTRig_L_Wrist");
inline constexpr HashedName rtRigRightWrist = hashed("RTRig_R_Wrist");
inline constexpr HashedName rtRigLeftAnkle = hashed("RTRig_L_Ankle");
inline constexpr HashedName rtRigRightAnkle = hashed("RTRig_R_Ankle");
inline constexpr HashedName rtRigLeftEye = hashed("RTRig_L_Eye");
inline constexpr HashedName rtRigRightEye = hashed("RTRig_R_Eye");
inline constexpr HashedName leftEyeJoint = hashed("LeftEye_jnt");
inline constexpr HashedName rightEyeJoint = hashed("RightEye_jnt");
inline constexpr HashedName rootSelector = hashed("(root)");
inline constexpr HashedName parentSelector = hashed("(parent)");
inline constexpr HashedName allSelector = hashed("(all)");
inline constexpr HashedName bodyTrackingProviderHierarchy = hashed("Body Tracking Provider Hierarchy");
}  // namespace pre_hashed

}  // namespace names
