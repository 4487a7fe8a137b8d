#pragma once

#include <cstdint>

namespace KYXBodyTracking {

// The fixed records that cross the body-tracking context interface. Lengths are
// centimetres, quaternions x, y, z, w, all little-endian.

// One tracked device; status 0 not tracked, 1 inferred, 2 tracked.
struct TrackedPose {
  float position[3];
  float orientation[4];
  int32_t status;
};
static_assert(sizeof(TrackedPose) == 32);

struct ThreePointInput {
  TrackedPose head;
  TrackedPose leftHand;
  TrackedPose rightHand;
};
static_assert(sizeof(ThreePointInput) == 96);

// One joint of the output body; status 2 from a solve or a static pose, 0 after a failed solve.
struct OutputJoint {
  float position[3];
  float orientation[4];
  int32_t status;
};
static_assert(sizeof(OutputJoint) == 32);

inline constexpr int kOutputJointCount = 26;

struct BodyPoseOutput {
  int32_t callerWord;  // read, never written
  OutputJoint joints[kOutputJointCount];
  float confidence;
  int32_t cause;  // 0 joint limits, 1 body collision, 2 pose prior, 3 no solve
};
static_assert(sizeof(BodyPoseOutput) == 844);

struct BodyCalibInfo {
  int32_t mode;
  int32_t status;
  float bodyHeight;
  float wingspan;
  float userHeight;
  OutputJoint restPose[kOutputJointCount];
  int32_t calibrationCount;
};
static_assert(sizeof(BodyCalibInfo) == 856);

// From the solver's space into the caller's tracking space.
struct TrackingSpaceTransform {
  float position[3];
  float orientation[4];
};
static_assert(sizeof(TrackingSpaceTransform) == 28);

// The optional debug output of an update; written only when requestByte is set.
struct SolverDebugRecord {
  float markers[8][7];
  OutputJoint skeleton[kOutputJointCount];
  float diagnostics[13];
  uint8_t requestByte;
  uint8_t padding[3];
};
static_assert(sizeof(SolverDebugRecord) == 1112);

}  // namespace KYXBodyTracking
