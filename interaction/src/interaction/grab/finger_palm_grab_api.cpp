/*
 * Turns finger curl and flexion into a score from 0 to 1 per finger and a grabbing flag with two
 * thresholds. updateHandData() does all the scoring; the finger getters only read what the last
 * update left, and the parameter setters change what the next one uses.
 */
#include "interaction/grab/finger_palm_grab_api.h"

namespace tacx::interaction::grab {

FingerPalmGrabAPI::FingerPalmGrabAPI(PalmGrabConfig config) : config_(config) {
  for (int i = 0; i < kFingerCount; ++i) {
    auto [min, max] = config_.curlRanges[i];
    // The range divides the score later, so the two ends of a curl range must differ.
    fingerStates_[i] = {i, min, max - min, 0, false, false};
  }
}

void FingerPalmGrabAPI::updateHandData(const HandJointPoses* hand) {
  // Cleared before the null test, so a change shows for one update only, while grabbing states and
  // scores outlast a missing hand.
  for (FingerState& s : fingerStates_) s.isGrabbingChanged = false;
  if (!hand) return;
  hand_ = *hand;
  centerOffset_ = hand_.handedness != 0 ? config_.centerOffsetA : config_.centerOffsetB;
  for (FingerState& s : fingerStates_) {
    float value = fingerShapes_.getCurl(s.finger, hand_);
    // Curl counts double, and the thumb uses curl alone: flexion 210 and curl 240 give 230, which
    // on the range 180 to 250 scores 0.71.
    if (s.finger != 0) value = (fingerShapes_.getFlexion(s.finger, hand_) + 2 * value) / 3;
    float score = (value - s.minValue) / s.range;
    s.grabScore = score > 1 ? 1 : (score < 0 ? 0 : score);
    // Between the thresholds the state holds, so 0.71 neither starts a grab at 0.9 nor ends one at
    // 0.6.
    if (s.grabScore > config_.grabThreshold) {
      if (!s.isGrabbing) s.isGrabbing = s.isGrabbingChanged = true;
    } else if (s.grabScore < config_.releaseThreshold && s.isGrabbing) {
      s.isGrabbing = false;
      s.isGrabbingChanged = true;
    }
  }
}

const FingerPalmGrabAPI::FingerState* FingerPalmGrabAPI::state(int finger) const {
  return finger >= 0 && finger < kFingerCount ? &fingerStates_[finger] : nullptr;
}

bool FingerPalmGrabAPI::getFingerIsGrabbing(int finger) const {
  const FingerState* s = state(finger);
  return s && s->isGrabbing;
}

bool FingerPalmGrabAPI::getFingerIsGrabbingChanged(int finger, bool wanted) const {
  const FingerState* s = state(finger);
  return s && s->isGrabbingChanged && s->isGrabbing == wanted;
}

float FingerPalmGrabAPI::getFingerGrabScore(int finger) const {
  const FingerState* s = state(finger);
  return s ? s->grabScore : 0;
}

float* FingerPalmGrabAPI::floatParam(int id) {
  if (id == static_cast<int>(PalmGrabParam::GrabThreshold)) return &config_.grabThreshold;
  if (id == static_cast<int>(PalmGrabParam::ReleaseThreshold)) return &config_.releaseThreshold;
  return nullptr;
}

KYX::Vector3* FingerPalmGrabAPI::vectorParam(int id) {
  if (id == static_cast<int>(PalmGrabParam::CenterOffsetA)) return &config_.centerOffsetA;
  if (id == static_cast<int>(PalmGrabParam::CenterOffsetB)) return &config_.centerOffsetB;
  return nullptr;
}

bool FingerPalmGrabAPI::getConfigParamFloat(int id, float& value) const {
  // The cast only lets the getter share the setter's lookup; nothing is written through it.
  const float* p = const_cast<FingerPalmGrabAPI*>(this)->floatParam(id);
  if (p) value = *p;
  return p != nullptr;
}

bool FingerPalmGrabAPI::setConfigParamFloat(int id, float value) {
  float* p = floatParam(id);
  if (p) *p = value;
  return p != nullptr;
}

bool FingerPalmGrabAPI::getConfigParamVec3(int id, KYX::Vector3& value) const {
  const KYX::Vector3* p = const_cast<FingerPalmGrabAPI*>(this)->vectorParam(id);
  if (p) value = *p;
  return p != nullptr;
}

bool FingerPalmGrabAPI::setConfigParamVec3(int id, KYX::Vector3 value) {
  KYX::Vector3* p = vectorParam(id);
  if (p) *p = value;
  return p != nullptr;
}

}  // namespace tacx::interaction::grab
