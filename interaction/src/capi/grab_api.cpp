/*
 * Gives the host access by handle to two kinds of grab detector, one for finger pinches and one
 * for palm grabs. The host creates a detector, pushes hand data into it and then reads flags,
 * scores and the centre offset. These reads go through two small templates that resolve the
 * handle, check the output pointer and store what a lambda returns. Detector settings are read and
 * written by numeric id, apart from the hand data.
 */
#include <optional>

#include "capi/guarded.h"
#include "capi/library_state.h"

using tacx::capi::fromHost;
using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::state;
using tacx::interaction::grab::FingerPalmGrabAPI;
using tacx::interaction::grab::FingerPinchGrabAPI;
using tacx::interaction::grab::JointPositions;

namespace {

// Pinch finger indices are used as table indices: only -1 (none) to 4 are taken.
bool validPinchFinger(int32_t finger) { return finger >= -1 && finger <= 4; }

// Runs read on the detector behind the handle and stores its result; on any failed check the
// output is left untouched. The finger is only checked here and reaches the detector through the
// caller's lambda, so the caller must use the same finger in both places.
template <class Out, class Read>
int32_t readPinch(int32_t handle, int32_t finger, Out* out, Read read) {
  auto api = state().pinchGrabs.find(handle);
  if (!api || !out || !validPinchFinger(finger)) return kFailed;
  *out = read(*api);
  return kOk;
}

// Works like readPinch but takes no finger; a lambda that needs one captures it.
template <class Out, class Read>
int32_t readPalm(int32_t handle, Out* out, Read read) {
  auto api = state().palmGrabs.find(handle);
  if (!api || !out) return kFailed;
  *out = read(*api);
  return kOk;
}

// Keeps a missing vector distinct from one at the origin: null becomes an empty optional, while
// (0, 0, 0) is passed on as a real position.
std::optional<KYX::Vector3> optionalVector(const tacx_Vector3* v) {
  return v ? std::optional(fromHost(*v)) : std::nullopt;
}

// Serves both pinch updates. The joints pointer must lead to kJointCount vectors, because the loop
// reads that many; wrist and head may each be null independently of the other.
int32_t updatePinch(int32_t handle, const tacx_Vector3* joints, const tacx_Vector3* wrist, const tacx_Vector3* head) {
  auto api = state().pinchGrabs.find(handle);
  if (!api || !joints) return kFailed;
  JointPositions positions;
  for (int i = 0; i < tacx::interaction::grab::kJointCount; ++i) positions[i] = fromHost(joints[i]);
  api->updateHandData(positions, optionalVector(wrist), optionalVector(head));
  return kOk;
}

}  // namespace

extern "C" {

int32_t tacx_FingerPinchGrabAPI_Create(void) {
  return guarded([] { return state().pinchGrabs.add(std::make_shared<FingerPinchGrabAPI>()); });
}

int32_t tacx_FingerPinchGrabAPI_Destroy(int32_t handle) { return state().pinchGrabs.remove(handle) ? kOk : kFailed; }

int32_t tacx_FingerPinchGrabAPI_UpdateHandData(int32_t handle, const tacx_Vector3* joints) {
  // Without wrist and head positions the detector receives two empty optionals.
  return updatePinch(handle, joints, nullptr, nullptr);
}

int32_t tacx_FingerPinchGrabAPI_UpdateHandWristHMDData(int32_t handle, const tacx_Vector3* joints,
                                                       const tacx_Vector3* wrist, const tacx_Vector3* head) {
  return updatePinch(handle, joints, wrist, head);
}

int32_t tacx_FingerPinchGrabAPI_GetFingerIsGrabbing(int32_t handle, int32_t finger, bool* out) {
  return readPinch(handle, finger, out,
                                       [&](const FingerPinchGrabAPI& a) { return a.getFingerIsGrabbing(finger); });
}

int32_t tacx_FingerPinchGrabAPI_GetFingerIsGrabbingChanged(int32_t handle, int32_t finger, bool wanted, bool* out) {
  // The lambda refers to the parameters finger and wanted by reference. That works because
  // readPinch calls it before returning and does not keep it.
  return readPinch(
      handle, finger, out, [&](const FingerPinchGrabAPI& a) { return a.getFingerIsGrabbingChanged(finger, wanted); });
}

int32_t tacx_FingerPinchGrabAPI_GetFingerGrabScore(int32_t handle, int32_t finger, float* out) {
  return readPinch(handle, finger, out,
                                       [&](const FingerPinchGrabAPI& a) { return a.getFingerGrabScore(finger); });
}

int32_t tacx_FingerPinchGrabAPI_GetFingerPinchPercent(int32_t handle, int32_t finger, float* out) {
  return readPinch(handle, finger, out,
                                       [&](const FingerPinchGrabAPI& a) { return a.getFingerPinchPercent(finger); });
}

int32_t tacx_FingerPinchGrabAPI_GetFingerPinchDistance(int32_t handle, int32_t finger, float* out) {
  return readPinch(handle, finger, out,
                                       [&](const FingerPinchGrabAPI& a) { return a.getFingerPinchDistance(finger); });
}

int32_t tacx_FingerPinchGrabAPI_GetCenterOffset(int32_t handle, tacx_Vector3* out) {
  // The offset belongs to no single finger, so -1 is passed to satisfy the range check.
  return readPinch(handle, -1, out, [](const FingerPinchGrabAPI& a) {
    return tacx::capi::toHost(a.getCenterOffset());
  });
}

int32_t tacx_FingerPinchGrabAPI_GetPinchGrabParam(int32_t handle, int32_t id, float* out) {
  auto api = state().pinchGrabs.find(handle);
  if (!api || !out) return kFailed;
  *out = api->getPinchGrabParam(id);
  // A negative value marks failure, so 0 is a valid setting. The value is stored before this test:
  // if the detector answers -1, the host finds -1 in its output together with kFailed.
  return *out >= 0 ? kOk : kFailed;
}

int32_t tacx_FingerPinchGrabAPI_SetPinchGrabParam(int32_t handle, int32_t id, float value) {
  auto api = state().pinchGrabs.find(handle);
  if (!api) return kFailed;
  // The kOk below says only that the handle was found, unlike the palm setters, which pass on the
  // detector's own answer.
  api->setPinchGrabParam(id, value);
  return kOk;
}

int32_t tacx_FingerPinchGrabAPI_IsPinchVisibilityGood(int32_t handle, bool* out) {
  // Visibility also concerns the hand as a whole, hence -1 for the finger.
  return readPinch(handle, -1, out,
                                       [](const FingerPinchGrabAPI& a) { return a.isPinchVisibilityGood(); });
}

int32_t tacx_FingerPalmGrabAPI_Create(void) {
  return guarded([] { return state().palmGrabs.add(std::make_shared<FingerPalmGrabAPI>()); });
}

int32_t tacx_FingerPalmGrabAPI_Destroy(int32_t handle) { return state().palmGrabs.remove(handle) ? kOk : kFailed; }

int32_t tacx_FingerPalmGrabAPI_UpdateHandData(int32_t handle, const tacx_HandJointPoses* record) {
  auto api = state().palmGrabs.find(handle);
  if (!api) return kFailed;
  // A null record is not an error: the null is forwarded to the detector and the call answers kOk.
  // This differs from the pinch update, which refuses null joints.
  if (!record) {
    api->updateHandData(nullptr);
    return kOk;
  }
  tacx::interaction::grab::HandJointPoses hand;
  // The record must hold kJointCount poses. Joint poses and the root pose are converted by
  // fromHost, while handedness is passed through unchanged.
  for (int i = 0; i < tacx::interaction::grab::kJointCount; ++i) hand.jointPoses[i] = fromHost(record->jointPoses[i]);
  hand.rootPose = fromHost(record->rootPose);
  hand.handedness = record->handedness;
  // The pointer is valid only during this call, since hand is a local; the detector has to copy
  // whatever it keeps.
  api->updateHandData(&hand);
  return kOk;
}

int32_t tacx_FingerPalmGrabAPI_GetFingerIsGrabbing(int32_t handle, int32_t finger, bool* out) {
  return readPalm(handle, out, [&](const FingerPalmGrabAPI& a) { return a.getFingerIsGrabbing(finger); });
}

int32_t tacx_FingerPalmGrabAPI_GetFingerIsGrabbingChanged(int32_t handle, int32_t finger, bool wanted, bool* out) {
  // As with the pinch version, wanted goes to the detector unchanged and the lambda runs before
  // this call returns.
  return readPalm(handle, out,
                  [&](const FingerPalmGrabAPI& a) { return a.getFingerIsGrabbingChanged(finger, wanted); });
}

int32_t tacx_FingerPalmGrabAPI_GetFingerGrabScore(int32_t handle, int32_t finger, float* out) {
  return readPalm(handle, out, [&](const FingerPalmGrabAPI& a) { return a.getFingerGrabScore(finger); });
}

int32_t tacx_FingerPalmGrabAPI_GetCenterOffset(int32_t handle, tacx_Vector3* out) {
  return readPalm(handle, out, [](const FingerPalmGrabAPI& a) { return tacx::capi::toHost(a.getCenterOffset()); });
}

int32_t tacx_FingerPalmGrabAPI_GetConfigParamFloat(int32_t handle, int32_t id, float* out) {
  auto api = state().palmGrabs.find(handle);
  if (!api || !out) return kFailed;
  // The detector writes straight into the host's variable through a reference, and its answer
  // decides between kOk and kFailed.
  return api->getConfigParamFloat(id, *out) ? kOk : kFailed;
}

int32_t tacx_FingerPalmGrabAPI_SetConfigParamFloat(int32_t handle, int32_t id, float value) {
  auto api = state().palmGrabs.find(handle);
  if (!api) return kFailed;
  return api->setConfigParamFloat(id, value) ? kOk : kFailed;
}

// The offsets cross unmirrored; the centre offset read back is mirrored.
int32_t tacx_FingerPalmGrabAPI_GetConfigParamVec3(int32_t handle, int32_t id, tacx_Vector3* out) {
  auto api = state().palmGrabs.find(handle);
  if (!api || !out) return kFailed;
  // Reading into a local first leaves the host's vector unchanged when the detector refuses the
  // id.
  KYX::Vector3 v;
  if (!api->getConfigParamVec3(id, v)) return kFailed;
  *out = {v.x, v.y, v.z};
  return kOk;
}

int32_t tacx_FingerPalmGrabAPI_SetConfigParamVec3(int32_t handle, int32_t id, tacx_Vector3 value) {
  auto api = state().palmGrabs.find(handle);
  if (!api) return kFailed;
  // The components are copied one by one and not through fromHost, so that setter and getter use
  // the same axes: (1, 2, 3) from the host reaches the detector as (1, 2, 3).
  return api->setConfigParamVec3(id, {value.x, value.y, value.z}) ? kOk : kFailed;
}

}  // extern "C"
