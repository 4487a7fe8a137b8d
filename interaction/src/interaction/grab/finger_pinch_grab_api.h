#pragma once

#include <array>

#include "interaction/grab/finger_api.h"

namespace tacx::interaction::grab {

enum class PinchGrabParam {
  FingerGrabDistance = 0,
  FingerMaxDistance,
  FingerReleaseMargin,
  FingerGrabDistanceVisible,
  FingerMaxDistanceVisible,
  FingerReleaseMarginVisible,
  MaxVisibilityAngle,
  ThumbGrabDistance,
  ThumbMaxDistance,
  ThumbReleaseMargin,
  ThumbDirectionLimit,
};
inline constexpr int kPinchGrabParamCount = 11;

// Which fingers pinch against the thumb (the thumb against the index finger),
// with hysteresis, scores and pinch visibility from the wrist and head vectors.
class FingerPinchGrabAPI final : public IFingerApi {
 public:
  FingerPinchGrabAPI();

  // Fingers are 0 thumb to 4 little; -1 gives false or 0.
  bool getFingerIsGrabbing(int finger) const override;
  bool getFingerIsGrabbingChanged(int finger, bool state) const override;
  float getFingerGrabScore(int finger) const override;
  float getFingerPinchPercent(int finger) const;
  float getFingerPinchDistance(int finger) const;
  KYX::Vector3 getCenterOffset() const override;
  void updateHandData(const JointPositions& positions, std::optional<KYX::Vector3> wrist,
                      std::optional<KYX::Vector3> head) override;
  bool isPinchVisibilityGood() const { return pinchVisibilityGood_; }

  // -1 for an id outside 0 to 10; setting such an id changes nothing.
  float getPinchGrabParam(int id) const;
  void setPinchGrabParam(int id, float value);

 private:
  struct FingerState {
    float grabScore = 0;
    float pinchPercent = 0;
    float pinchDistance = 0;
    bool isGrabbing = false;
    KYX::Vector3 tipPosition;
    bool isGrabbingChanged = false;
    int tipJoint = 0;
    float minDistance = 3.4028235e38f;
  };

  float param(PinchGrabParam id) const { return params_[static_cast<int>(id)]; }
  void updateThumb();
  void updateFinger(int finger);
  void grabUpdate(FingerState& state, float distance, float grab, float margin, float max);

  std::array<float, kPinchGrabParamCount> params_;
  std::array<FingerState, kFingerCount> fingerStates_;
  JointPositions jointPositions_{};
  KYX::Vector3 wristVector_, headVector_;
  bool hasWristVector_ = false;
  bool hasHeadVector_ = false;
  bool pinchVisibilityGood_ = false;
};

// Point to segment, and the closest distance between two segments (NaN when parallel).
float pointSegmentDistance(KYX::Vector3 p, KYX::Vector3 a, KYX::Vector3 b);
float segmentDistance(KYX::Vector3 a, KYX::Vector3 b, KYX::Vector3 e, KYX::Vector3 f);

}  // namespace tacx::interaction::grab
