#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Tracking.h"

// A host that drives one body: a small skeleton whose joints carry the types 0 to
// jointCount-1, a pose at x = value, and lip-sync and face records.
struct TrackingHost {
  static constexpr std::uint32_t kJoints = 4;
  float value = 0.5f;
  bool poseAnswer = true;
  int stateCalls = 0;

  static TrackingHost& of(void* context) { return *static_cast<TrackingHost*>(context); }
  static bool state(kyxAvatar2TrackingState* state, void* context) {
    ++of(context).stateCalls;
    state->skeletonVersion = 1;
    state->jointCount = kJoints;
    return true;
  }
  static bool skeleton(kyxAvatar2TrackingSkeleton* skeleton, void*) {
    for (std::uint32_t i = 0; i < skeleton->jointCount; ++i) {
      skeleton->joints[i].jointType = static_cast<std::int32_t>(i);
      skeleton->joints[i].parentIndex = static_cast<std::int16_t>(static_cast<int>(i) - 1);
      skeleton->restPose.transforms[i] = identity();
    }
    skeleton->restPose.state = 0;
    return true;
  }
  static bool pose(kyxAvatar2TrackingPose* pose, void* context) {
    for (std::uint32_t i = 0; i < pose->jointCount; ++i) {
      pose->transforms[i] = identity();
      pose->transforms[i].position.x = of(context).value;
    }
    pose->state = 0;
    return of(context).poseAnswer;
  }
  static bool visemes(kyxAvatar2Visemes* out, void* context) {
    out->visemes[3] = of(context).value;
    out->laughter = 0.25f;
    return true;
  }
  static bool face(kyxAvatar2FacePose* pose, void* context) {
    for (float& w : pose->expressionWeights) w = of(context).value;
    return true;
  }
  static kyxAvatar2Transform identity() { return {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}}; }

  kyxAvatar2TrackingDataContext body() { return {this, state, skeleton, pose}; }
  kyxAvatar2LipSyncContext lipSync() { return {this, visemes}; }
  kyxAvatar2FacePoseProvider facePose() { return {this, face}; }
};
