#pragma once

#include <array>
#include <optional>
#include <utility>

#include "interaction/grab/finger_shapes.h"

namespace tacx::interaction::grab {

enum class PalmGrabParam { CenterOffsetA = 0, CenterOffsetB = 1, GrabThreshold = 2, ReleaseThreshold = 3 };

struct PalmGrabConfig {
  KYX::Vector3 centerOffsetA{0.07f, -0.03f, 0};   // handedness non-zero
  KYX::Vector3 centerOffsetB{-0.07f, 0.03f, 0};   // handedness zero
  float grabThreshold = 0.9f;
  float releaseThreshold = 0.6f;
  std::array<std::pair<float, float>, kFingerCount> curlRanges{
      {{190, 220}, {180, 250}, {180, 250}, {180, 250}, {180, 245}}};
};

// Which fingers close into a palm grab, scored from curl and knuckle flexion.
class FingerPalmGrabAPI {
 public:
  explicit FingerPalmGrabAPI(PalmGrabConfig config = {});

  // Without a hand only the changed flags are cleared.
  void updateHandData(const HandJointPoses* hand);

  // A finger outside 0 to 4 gives false or 0.
  bool getFingerIsGrabbing(int finger) const;
  bool getFingerIsGrabbingChanged(int finger, bool state) const;
  float getFingerGrabScore(int finger) const;
  KYX::Vector3 getCenterOffset() const { return centerOffset_; }

  // False for ids of the other kind.
  bool getConfigParamFloat(int id, float& value) const;
  bool setConfigParamFloat(int id, float value);
  bool getConfigParamVec3(int id, KYX::Vector3& value) const;
  bool setConfigParamVec3(int id, KYX::Vector3 value);

 private:
  struct FingerState {
    int finger = 0;
    float minValue = 0;
    float range = 0;
    float grabScore = 0;
    bool isGrabbing = false;
    bool isGrabbingChanged = false;
  };

  const FingerState* state(int finger) const;
  float* floatParam(int id);
  KYX::Vector3* vectorParam(int id);

  PalmGrabConfig config_;
  std::array<FingerState, kFingerCount> fingerStates_;
  FingerShapes fingerShapes_;
  HandJointPoses hand_;
  KYX::Vector3 centerOffset_;
};

}  // namespace tacx::interaction::grab
