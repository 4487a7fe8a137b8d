/*
 * Supplies the fixed output skeleton, as names and parents sharing one id order, and the default
 * calibration values. The tables are function statics, so the returned references stay valid for
 * the rest of the program.
 */
#include "bodytracking/tracking_context.h"

namespace KYXBodyTracking {

const std::array<const char*, kOutputJointCount>& outputJointNames(BodyModelVersion version) {
  static const std::array<const char*, kOutputJointCount> scapulaP = {
      "b_root",     "b_root",          "b_spine0",  "b_spine1",     "b_spine2",   "b_spine3",   "b_neck0",
      "b_head",     "b_l_shoulder",    "p_l_scap",  "b_l_arm",      "b_l_forearm", "b_l_wrist_twist", "b_l_wrist",
      "b_r_shoulder", "p_r_scap",      "b_r_arm",   "b_r_forearm",  "b_r_wrist_twist", "b_r_wrist", "b_l_upleg",
      "b_l_leg",    "b_l_foot_twist",  "b_r_upleg", "b_r_leg",      "b_r_foot_twist"};
  // Copied from the first table with only ids 9 and 15 renamed, so the two versions cannot drift
  // apart elsewhere.
  static const std::array<const char*, kOutputJointCount> scapulaB = [] {
    auto names = scapulaP;
    names[9] = "b_l_scap";
    names[15] = "b_r_scap";
    return names;
  }();
  return version == BodyModelVersion::MIRA ? scapulaB : scapulaP;
}

const std::array<int32_t, kOutputJointCount>& outputJointParents() {
  // Each parent has a lower id than its child, so one forward pass can accumulate transforms. The
  // shoulders (8, 14) hang from 5 and the upper legs (20, 23) from 1.
  static const std::array<int32_t, kOutputJointCount> parents = {-1, 0,  1,  2,  3,  4,  5,  6,  5,  8,  9,  10, 11,
                                                                 12, 5, 14, 15, 16, 17, 18, 1, 20, 21, 1,  23, 24};
  return parents;
}

int32_t kyxBodyTrackingContextBase::resetCalibration() {
  calibInfo_.mode = 0;
  calibInfo_.status = 0;
  calibInfo_.bodyHeight = 150.0f;
  calibInfo_.wingspan = 169.95f;
  calibInfo_.userHeight = 165.0f;
  calibInfo_.calibrationCount = 0;
  return kResultOk;
}

}  // namespace KYXBodyTracking
