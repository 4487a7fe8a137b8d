/*
 * Detects pinches from the distance of each fingertip to the thumb, and of the thumb to the index
 * finger's joints. updateHandData() stores the joints, judges the visibility and then updates the
 * thumb and the other fingers, each ending in grabUpdate(), which keeps the grab state and score.
 * The finger getters and getCenterOffset() report the result of that last update.
 */
#include "interaction/grab/finger_pinch_grab_api.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tacx::interaction::grab {
namespace {

// Stands for no usable distance: it exceeds any sensible maximum, so it prevents or ends a grab
// and scores 0.
constexpr float kFar = 3.4028235e38f;
constexpr int kThumbTip = 19;

float polylineDistance(KYX::Vector3 p, const JointPositions& joints, std::initializer_list<int> chain) {
  float best = kFar;
  const int* prev = nullptr;
  for (const int& joint : chain) {
    if (prev) {
      float d = pointSegmentDistance(p, joints[*prev], joints[joint]);
      if (!std::isnan(d)) best = std::min(best, d);
    }
    prev = &joint;
  }
  return best;
}

// x without its component along n.
KYX::Vector3 flatten(KYX::Vector3 x, KYX::Vector3 n) { return x - n * (KYX::dot(n, x) / n.squaredLength()); }

}  // namespace

float pointSegmentDistance(KYX::Vector3 p, KYX::Vector3 a, KYX::Vector3 b) {
  KYX::Vector3 ab = b - a;
  // Position of the foot of p along the segment, held to its ends: for a = (0,0,0), b = (1,0,0)
  // and p = (2,1,0), 2 becomes 1 and the distance runs to b, about 1.41.
  float s = std::clamp(KYX::dot(p - a, ab) / ab.squaredLength(), 0.0f, 1.0f);
  return (a + ab * s - p).length();
}

float segmentDistance(KYX::Vector3 a, KYX::Vector3 b, KYX::Vector3 e, KYX::Vector3 f) {
  KYX::Vector3 u = b - a;
  KYX::Vector3 v = f - e;
  KYX::Vector3 n = KYX::cross(u, v);
  // Seen along the common normal n the two lines cross in a plane, where the crossing can be
  // found. Parallel segments have n = 0 and end in NaN, which updateThumb() skips.
  KYX::Vector3 u1 = flatten(u, n), v1 = flatten(v, n), a1 = flatten(a, n), e1 = flatten(e, n);
  float fraction = KYX::dot(a1 - e1, v1) / v1.squaredLength();
  KYX::Vector3 x = e1 + v1 * fraction - a1;
  // x runs from a1 square to the other line; its length over the cosine to u1 is the way along u1
  // to the crossing. A crossing 1 along a segment of length 2 gives s = 0.5.
  float s = std::clamp(x.length() / KYX::dot(x.normalized(), u1.normalized()) / u1.length(), 0.0f, 1.0f);
  KYX::Vector3 p = a + u * s;
  KYX::Vector3 rv = v * (KYX::dot(p - e, v) / v.squaredLength());
  if (KYX::dot(rv, v) < 0) {
    rv = {};
  } else if (rv.squaredLength() > v.squaredLength()) {
    rv = v;
  }
  return (p - (e + rv)).length();
}

FingerPinchGrabAPI::FingerPinchGrabAPI()
    : params_{0.02f, 0.1f, 0.04f, 0.016f, 0.1f, 0.016f, 40, 0.03f, 0.05f, 0.04f, 0.5f} {
  for (int i = 0; i < kFingerCount; ++i) fingerStates_[i].tipJoint = kThumbTip + i;
}

bool FingerPinchGrabAPI::getFingerIsGrabbing(int finger) const {
  return finger >= 0 && fingerStates_[finger].isGrabbing;
}
bool FingerPinchGrabAPI::getFingerIsGrabbingChanged(int finger, bool state) const {
  return finger >= 0 && fingerStates_[finger].isGrabbingChanged && fingerStates_[finger].isGrabbing == state;
}
float FingerPinchGrabAPI::getFingerGrabScore(int finger) const {
  return finger >= 0 ? fingerStates_[finger].grabScore : 0;
}
float FingerPinchGrabAPI::getFingerPinchPercent(int finger) const {
  return finger >= 0 ? fingerStates_[finger].pinchPercent : 0;
}
float FingerPinchGrabAPI::getFingerPinchDistance(int finger) const {
  return finger >= 0 ? fingerStates_[finger].pinchDistance : 0;
}

float FingerPinchGrabAPI::getPinchGrabParam(int id) const {
  return id >= 0 && id < kPinchGrabParamCount ? params_[id] : -1;
}
void FingerPinchGrabAPI::setPinchGrabParam(int id, float value) {
  if (id >= 0 && id < kPinchGrabParamCount) params_[id] = value;
}

KYX::Vector3 FingerPinchGrabAPI::getCenterOffset() const {
  KYX::Vector3 thumb = fingerStates_[0].tipPosition;
  KYX::Vector3 center = thumb;
  float best = fingerStates_[0].grabScore;
  for (int i = 1; i < kFingerCount; ++i) {
    // Strictly greater, so on equal scores the thumb tip itself, or the earlier finger, stands.
    if (fingerStates_[i].grabScore > best) {
      best = fingerStates_[i].grabScore;
      center = (thumb + fingerStates_[i].tipPosition) * 0.5f;
    }
  }
  return center;
}

void FingerPinchGrabAPI::updateHandData(const JointPositions& positions, std::optional<KYX::Vector3> wrist,
                                        std::optional<KYX::Vector3> head) {
  for (FingerState& state : fingerStates_) state.isGrabbingChanged = false;
  jointPositions_ = positions;
  hasWristVector_ = wrist.has_value();
  if (wrist) wristVector_ = *wrist;
  hasHeadVector_ = head.has_value();
  if (head) headVector_ = *head;
  pinchVisibilityGood_ = false;
  if (wrist && head) {
    // Dividing by both lengths allows vectors of any non-zero length; a zero one gives NaN, which
    // fails the comparison below and leaves the visibility bad.
    float c = KYX::dot(*wrist, *head) / std::sqrt(wrist->squaredLength() * head->squaredLength());
    float angle = c > 1 ? 0 : (c < -1 ? 180 : std::acos(c) * 57.29578f);
    pinchVisibilityGood_ = angle <= param(PinchGrabParam::MaxVisibilityAngle);
  }
  updateThumb();
  for (int i = 1; i < kFingerCount; ++i) updateFinger(i);
}

void FingerPinchGrabAPI::updateThumb() {
  const JointPositions& p = jointPositions_;
  FingerState& thumb = fingerStates_[0];
  thumb.tipPosition = p[kThumbTip];
  KYX::Vector3 n = KYX::cross(p[8] - p[7], p[6] - p[7]).normalized();
  // Height of the thumb tip over the plane through joints 6, 7 and 8; outside the limits d stays
  // kFar and the thumb lets go.
  float h = std::fabs(KYX::dot(n, p[kThumbTip]) - KYX::dot(n, p[7]));
  float d = kFar;
  float limit = param(PinchGrabParam::ThumbDirectionLimit);
  if (h > 0 && h < param(PinchGrabParam::ThumbMaxDistance)) {
    KYX::Vector3 thumbDirection = (thumb.tipPosition - p[5]).normalized();
    constexpr int indexChain[] = {6, 7, 8, 20};
    for (int s = 0; s + 1 < 4; ++s) {
      KYX::Vector3 a = p[indexChain[s]], b = p[indexChain[s + 1]];
      // Segments running nearly the thumb's way are skipped: a limit of 0.5 drops those within 60
      // degrees, and 1 or more turns the test off.
      if (limit < 1 && KYX::dot(thumbDirection, (b - a).normalized()) >= limit) continue;
      float distance = segmentDistance(p[5], thumb.tipPosition, a, b);
      if (!std::isnan(distance)) d = std::min(d, distance);
    }
  }
  grabUpdate(thumb, d, param(PinchGrabParam::ThumbGrabDistance), param(PinchGrabParam::ThumbReleaseMargin),
             param(PinchGrabParam::ThumbMaxDistance));
}

void FingerPinchGrabAPI::updateFinger(int finger) {
  const JointPositions& p = jointPositions_;
  FingerState& state = fingerStates_[finger];
  state.tipPosition = p[state.tipJoint];
  float d = kFar;
  // A held finger may slip behind joint 5 and still be measured, against 4 to 5 too; a free one
  // there keeps kFar and cannot start a grab.
  if (state.isGrabbing) d = polylineDistance(state.tipPosition, p, {4, 5, kThumbTip});
  KYX::Vector3 u = p[kThumbTip] - p[5];
  KYX::Vector3 w = state.tipPosition - p[5];
  KYX::Vector3 un = u.normalized();
  if (KYX::dot(w, un) * KYX::dot(un, u) / KYX::dot(un, un) > 0) {
    d = polylineDistance(state.tipPosition, p, {5, kThumbTip});
  }
  if (pinchVisibilityGood_) {
    grabUpdate(state, d, param(PinchGrabParam::FingerGrabDistanceVisible),
               param(PinchGrabParam::FingerReleaseMarginVisible), param(PinchGrabParam::FingerMaxDistanceVisible));
  } else {
    grabUpdate(state, d, param(PinchGrabParam::FingerGrabDistance), param(PinchGrabParam::FingerReleaseMargin),
               param(PinchGrabParam::FingerMaxDistance));
  }
}

void FingerPinchGrabAPI::grabUpdate(FingerState& state, float distance, float grab, float margin, float max) {
  if (!state.isGrabbing) {
    if (distance < grab) {
      state.minDistance = distance;
      state.isGrabbing = true;
      state.isGrabbingChanged = true;
    }
  } else {
    state.minDistance = std::min(state.minDistance, distance);
    // Release is measured from the closest distance reached: with a margin of 0.016, a pinch that
    // closed to 0.005 ends beyond 0.021, well before a maximum of 0.1.
    if (distance > max || distance > state.minDistance + margin) {
      state.isGrabbing = false;
      state.minDistance = kFar;
      state.isGrabbingChanged = true;
    }
  }
  state.pinchDistance = distance;
  // 0 at the grab distance and 1 at the maximum, so the two must differ; pinchPercent keeps values
  // outside that span, while the score is clamped.
  float t = (distance - grab) / (max - grab);
  state.pinchPercent = t;
  state.grabScore = 1 - (t > 1 ? 1 : (t < 0 ? 0 : t));
}

}  // namespace tacx::interaction::grab
