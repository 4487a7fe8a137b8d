// Assembly of the pose records from tracker output, hand joints and fixed tables.
#pragma once

#include "bodyapi/joint_numberings.h"
#include "bodyapi/v3_hand_joints.h"
#include "bodytracking/tracking_records.h"
#include "kyxBodyRecords.h"

#include <array>
#include <cstdint>

namespace KYXBody {

using HandLocals = std::array<kyxBodyTransform, kHandJointCount + 1>;  // entry 0, the wrist, unused

// The 16 V1 body orientations: the root's in the API system, every other one relative
// to its V1 parent.
void writeV1Orientations(const KYXBodyTracking::OutputJoint joints[kBodyJointCount], int32_t system,
                         float orientations[][4]);

// Hand joint n's rest transform relative to its parent in the API system, the position
// times the hand scale.
kyxBodyTransform handRestLocal(int side, int number, int32_t system, float handScale);

// Composes a side's hand joints 1-17 onto their parents' global transforms in a cache of
// global transforms in the given numbering (the wrist is already in place).
void composeHandJoints(kyxBodyTransform* globals, const HandLayout& layout, int side, const HandLocals& locals);

// The V3 pose from a V2 pose: joints moved, the missing hand joints derived, flags set.
kyxBodyPoseV3 repackPoseV3(const kyxBodyPoseV2& v2);

}  // namespace KYXBody
