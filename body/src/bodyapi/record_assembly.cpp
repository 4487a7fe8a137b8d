/*
 * Turns tracker joints, hand joints and fixed tables into the layouts of the pose records. Body
 * orientations go from global to parent-relative, hand joints go the other way, and a V2 pose is
 * spread into the V3 numbering. The composing and deriving steps build on transforms already in
 * place, so the order of calls and loops matters.
 */
#include "bodyapi/record_assembly.h"

#include "bodyapi/coordinate_conversion.h"
#include "bodyapi/hand_rest_tables.h"
#include "bodyapi/pose_math.h"

#include <cstring>

namespace KYXBody {

void writeV1Orientations(const KYXBodyTracking::OutputJoint joints[kBodyJointCount], int32_t system,
                         float orientations[][4]) {
  // A full pass collects the global orientations first, so the second can look up a parent
  // wherever it stands in the order.
  std::array<Quat, kV1BodyJointCount> globals;
  for (int k = 0; k < kV1BodyJointCount; ++k) {
    const auto& joint = joints[kV1BodyJoints[static_cast<size_t>(k)]];
    globals[static_cast<size_t>(k)] = orientationOf(fromTrackerJoint(joint.position, joint.orientation, system));
  }
  for (int k = 0; k < kV1BodyJointCount; ++k) {
    const int parent = kV1Parents[static_cast<size_t>(k)];
    const Quat own = globals[static_cast<size_t>(k)];
    const Quat q = parent < 0 ? own : multiply(inverse(globals[static_cast<size_t>(parent)]), own);
    orientations[k][0] = q.x;
    orientations[k][1] = q.y;
    orientations[k][2] = q.z;
    orientations[k][3] = q.w;
  }
}

kyxBodyTransform handRestLocal(int side, int number, int32_t system, float handScale) {
  const kyxBodyTransform& rest = handRestTable(side)[static_cast<size_t>(number)];
  kyxBodyTransform local = convertHandTransform(rest.position, rest.orientation, system);
  setPosition(local, handScale * positionOf(local));
  return local;
}

void composeHandJoints(kyxBodyTransform* globals, const HandLayout& layout, int side, const HandLocals& locals) {
  // Ascending order matters: a joint reads its parent's global transform, which must be the wrist
  // or already written by an earlier turn.
  for (int n = 1; n <= kHandJointCount; ++n) {
    const int parent = handJointIndex(layout, side, kHandParents[static_cast<size_t>(n)]);
    globals[handJointIndex(layout, side, n)] = composeTransforms(globals[parent], locals[static_cast<size_t>(n)]);
  }
}

kyxBodyPoseV3 repackPoseV3(const kyxBodyPoseV2& v2) {
  kyxBodyPoseV3 v3;
  // Zeroing first gives a defined value to whatever the lines below don't fill, padding included.
  std::memset(&v3, 0, sizeof v3);
  v3.poseValid = v2.poseValid;
  v3.trackerQuality = v2.trackerQuality;
  v3.trackerCategory = v2.trackerCategory;
  v3.leftHandState = v2.leftHandState;
  v3.rightHandState = v2.rightHandState;
  v3.trackerState = v2.trackerState;
  for (int k = 0; k < kV2JointCount; ++k) {
    v3.joints[kV2ToV3[static_cast<size_t>(k)]].transform = v2.joints[k];
  }
  deriveV3HandJoints([&](int k) -> kyxBodyTransform& { return v3.joints[k].transform; });
  for (kyxBodyPoseJoint& joint : v3.joints) {
    joint.tracked = joint.valid = v2.poseValid;
  }
  const int32_t states[2] = {v2.leftHandState, v2.rightHandState};
  constexpr int kArmFirst[2] = {8, 13};
  for (int side = 0; side < 2; ++side) {
    if (states[side] != kyxBodyHandState_NotTracked) continue;
    // Only tracked is cleared; valid stays as the pose set it. Side 1 covers arm joints 13 to 17,
    // then kV3HandStride joints from 18 + kV3HandStride on.
    for (int k = kArmFirst[side]; k < kArmFirst[side] + 5; ++k) v3.joints[k].tracked = 0;
    const int handFirst = 18 + side * kV3HandStride;
    for (int k = handFirst; k < handFirst + kV3HandStride; ++k) v3.joints[k].tracked = 0;
  }
  return v3;
}

}  // namespace KYXBody
