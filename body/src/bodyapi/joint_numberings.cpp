/*
 * Constant tables that tie the joint numberings together, each indexed by a joint's number in its
 * own layout. A copy through kV2ToV3 must run in ascending V2 order, because two V2 joints of each
 * hand share a target and the later one has to win.
 */
#include "bodyapi/joint_numberings.h"

namespace KYXBody {

// Each parent has a lower number than its child, so one forward pass can compose the whole
// skeleton.
const std::array<int32_t, kBodyJointCount> kBodyParents{-1, 0, 1, 2, 3, 4, 5, 6, 5, 8, 9, 10, 11,
                                                         12, 5, 14, 15, 16, 17, 18, 1, 20, 21, 1, 23, 24};

const std::array<int32_t, kHandJointCount + 1> kHandParents{-1, 0, 1, 2, 3, 0, 5, 6, 0, 8, 9, 0, 11, 12, 0, 14, 15, 16};

const std::array<int32_t, kV1BodyJointCount> kV1BodyJoints{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 13, 14, 16, 17, 19};
// Numbered in V1 terms, skipping body joints V1 lacks: V1 joint 9 is body joint 10, whose parent 9
// is absent, so its V1 parent is 8.
const std::array<int32_t, kV1BodyJointCount> kV1Parents{-1, 0, 1, 2, 3, 4, 5, 6, 5, 8, 9, 10, 5, 12, 13, 14};

// V2 20 (the thumb trapezium) lands on V3 20 and is overwritten by V2 21; likewise V2 37.
const std::array<int32_t, kV2JointCount> kV2ToV3{
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 19, 13, 14, 15, 16, 17, 45,  // body
    20, 20, 21, 22, 25, 26, 27, 30, 31, 32, 35, 36, 37, 39, 40, 41, 42,              // left hand
    46, 46, 47, 48, 51, 52, 53, 56, 57, 58, 61, 62, 63, 65, 66, 67, 68};             // right hand

// Not in parent-first order: joints 18 and 44 hang from the wrists 19 and 45 that follow them, so
// a single forward pass would read those parents too early.
const std::array<int32_t, kV3JointCount> kV3Parents{
    -1, 0,  1,  2,  3,  4,  5,  6,  5,  8,  9,  10, 11, 5,  13, 14, 15, 16,  // body 0-17
    19, 11, 19, 20, 21, 22, 19, 24, 25, 26, 27, 19, 29, 30, 31, 32, 19, 34, 35, 36, 37, 19, 39,  // left 18-40
    40, 41, 42,                                                                                 // left 41-43
    45, 16, 45, 46, 47, 48, 45, 50, 51, 52, 53, 45, 55, 56, 57, 58, 45, 60, 61, 62, 63, 45, 65,  // right 44-66
    66, 67, 68};                                                                                // right 67-69

}  // namespace KYXBody
