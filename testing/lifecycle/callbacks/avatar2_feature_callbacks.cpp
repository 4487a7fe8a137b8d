// What the avatar runtime's tracking, input and animation features call back: a host's
// own body-tracking, lip-sync, face, eye and hand records, the input a body-tracking
// provider reads, and a pre-IK callback. Each answers a fixed standing user.
#include <cstdint>
#include <cstring>

#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Tracking.h"

namespace {

constexpr std::uint32_t kJoints = 3;
constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

kyxAvatar2Transform at(float x, float y, float z) {
  kyxAvatar2Transform transform = kIdentity;
  transform.position = {x, y, z};
  return transform;
}

}  // namespace

extern "C" {

// A root, hips and a head, one above the other.
bool avatar2_tracking_state(kyxAvatar2TrackingState* state, void*) {
  state->skeletonVersion = 1;
  state->jointCount = kJoints;
  return true;
}

bool avatar2_tracking_skeleton(kyxAvatar2TrackingSkeleton* skeleton, void*) {
  constexpr std::int32_t kTypes[kJoints] = {0, 1, 15};
  for (std::uint32_t i = 0; i < skeleton->jointCount && i < kJoints; ++i) {
    skeleton->joints[i].jointType = kTypes[i];
    skeleton->joints[i].parentIndex = static_cast<std::int16_t>(static_cast<int>(i) - 1);
    skeleton->restPose.transforms[i] = kIdentity;
  }
  skeleton->restPose.state = 0;
  return true;
}

bool avatar2_tracking_pose(kyxAvatar2TrackingPose* pose, void*) {
  for (std::uint32_t i = 0; i < pose->jointCount; ++i) pose->transforms[i] = at(0.0f, i == 0 ? 0.9f : 0.3f, 0.0f);
  pose->state = 0;
  return true;
}

bool avatar2_visemes(kyxAvatar2Visemes* visemes, void*) {
  std::memset(visemes, 0, sizeof *visemes);
  visemes->visemes[10] = 0.8f;  // "aa"
  return true;
}

bool avatar2_face_pose(kyxAvatar2FacePose* pose, void*) {
  std::memset(pose, 0, sizeof *pose);
  pose->expressionWeights[0] = 0.5f;
  return true;
}

bool avatar2_eye_pose(kyxAvatar2EyePose* pose, void*) {
  std::memset(pose, 0, sizeof *pose);
  for (kyxAvatar2EyeState& eye : pose->eyes) eye.orientation = kIdentity.orientation;
  return true;
}

// A headset at 1.6 m and both controllers in front of the hips.
bool avatar2_input_tracking(kyxAvatar2InputTrackingState* state, void*) {
  std::memset(state, 0, sizeof *state);
  state->headsetActive = 1;
  state->controllerActive[0] = state->controllerActive[1] = 1;
  state->headsetTransform = at(0.0f, 1.6f, 0.0f);
  state->controllerTransforms[0] = at(-0.3f, 1.1f, -0.2f);
  state->controllerTransforms[1] = at(0.3f, 1.1f, -0.2f);
  return true;
}

bool avatar2_input_control(kyxAvatar2InputControlState* state, void*) {
  std::memset(state, 0, sizeof *state);
  state->right.inputValues[0] = 0.5f;
  return true;
}

bool avatar2_hand_tracking(kyxAvatar2HandTrackingState*, void*) { return false; }

bool avatar2_pre_ik(kyxAvatar2EntityId, std::int32_t, const kyxAvatar2Transform*) { return true; }

}  // extern "C"
