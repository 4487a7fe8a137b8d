// The joint numberings of the body API's records: the tracker's 26 body joints,
// 17 joints per hand (numbers 1-17, 0 being the wrist), and the V1, V2,
// full-body and V3 layouts built from them.
#pragma once

#include <array>
#include <cstdint>

namespace KYXBody {

inline constexpr int kBodyJointCount = 26;
inline constexpr int kHandJointCount = 17;
inline constexpr int kV1BodyJointCount = 16;
inline constexpr int kV2BodyJointCount = 20;
inline constexpr int kV3JointCount = 70;
inline constexpr int kV2JointCount = 54;
inline constexpr int kV3HandStride = 26;  // the right hand's V3 joints follow the left's

// Parent of each tracker body joint (-1 for the root).
extern const std::array<int32_t, kBodyJointCount> kBodyParents;
// Parent number of hand joints 1-17 (entry 0, the wrist, is -1).
extern const std::array<int32_t, kHandJointCount + 1> kHandParents;
// The body joint behind each V1 body joint, and the V1 parents.
extern const std::array<int32_t, kV1BodyJointCount> kV1BodyJoints;
extern const std::array<int32_t, kV1BodyJointCount> kV1Parents;
// The V3 joint each V2 joint moves to, and the V3 parents.
extern const std::array<int32_t, kV2JointCount> kV2ToV3;
extern const std::array<int32_t, kV3JointCount> kV3Parents;

// Where a numbering keeps its hands: hand joint n of a side lies at first + n - 1.
struct HandLayout {
  int32_t firstJoint[2];  // left, right
  int32_t wrist[2];
};
inline constexpr HandLayout kV1Hands{{16, 33}, {11, 15}};
inline constexpr HandLayout kV2Hands{{20, 37}, {13, 19}};
inline constexpr HandLayout kFullBodyHands{{26, 43}, {13, 19}};

// The joint of hand number n (0 the wrist) of a side in a numbering.
constexpr int32_t handJointIndex(const HandLayout& layout, int side, int number) {
  return number == 0 ? layout.wrist[side] : layout.firstJoint[side] + number - 1;
}

}  // namespace KYXBody
