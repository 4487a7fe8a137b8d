/*
 * Turns a joint type number into its name by indexing a fixed table.
 */
#include "tracking/joint_type_names.h"

#include <array>

namespace tracking {
namespace {

// An entry's position is its joint type, so inserting or moving one renames the types behind it.
// Body joints take 0 to 23, the left hand 24 to 43 and the right hand 44 to 63 in the same finger
// order, so a right finger joint is its left counterpart plus 20.
constexpr std::array<std::string_view, 64> kNames = {
    "Root", "Hips", "LeftLegUpper", "LeftLegLower", "LeftFootAnkle", "LeftFootBall", "RightLegUpper",
    "RightLegLower", "RightFootAnkle", "RightFootBall", "SpineLower", "SpineMiddle", "SpineUpper", "Chest", "Neck",
    "Head", "LeftShoulder", "LeftArmUpper", "LeftArmLower", "LeftHandWrist", "RightShoulder", "RightArmUpper",
    "RightArmLower", "RightHandWrist", "LeftHandThumbTrapezium", "LeftHandThumbMeta", "LeftHandThumbProximal",
    "LeftHandThumbDistal", "LeftHandIndexMeta", "LeftHandIndexProximal", "LeftHandIndexIntermediate",
    "LeftHandIndexDistal", "LeftHandMiddleMeta", "LeftHandMiddleProximal", "LeftHandMiddleIntermediate",
    "LeftHandMiddleDistal", "LeftHandRingMeta", "LeftHandRingProximal", "LeftHandRingIntermediate",
    "LeftHandRingDistal", "LeftHandPinkyMeta", "LeftHandPinkyProximal", "LeftHandPinkyIntermediate",
    "LeftHandPinkyDistal", "RightHandThumbTrapezium", "RightHandThumbMeta", "RightHandThumbProximal",
    "RightHandThumbDistal", "RightHandIndexMeta", "RightHandIndexProximal", "RightHandIndexIntermediate",
    "RightHandIndexDistal", "RightHandMiddleMeta", "RightHandMiddleProximal", "RightHandMiddleIntermediate",
    "RightHandMiddleDistal", "RightHandRingMeta", "RightHandRingProximal", "RightHandRingIntermediate",
    "RightHandRingDistal", "RightHandPinkyMeta", "RightHandPinkyProximal", "RightHandPinkyIntermediate",
    "RightHandPinkyDistal"};

}  // namespace

// The type is unsigned, so one comparison covers the range: 63 gives RightHandPinkyDistal, 64 an
// empty view. The views refer to string literals and stay valid for the whole run.
std::string_view jointTypeName(std::uint32_t jointType) { return jointType < kNames.size() ? kNames[jointType] : ""; }

}  // namespace tracking
