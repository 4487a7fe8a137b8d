#pragma once

#include "bodytracking/body_tracking_config.h"
#include "bodytracking/tracking_records.h"

#include <array>
#include <cstdint>
#include <vector>

namespace KYXBodyTracking {

// Results of the context operations.
inline constexpr int32_t kResultOk = 0;
inline constexpr int32_t kResultUpdateFailed = -2200;
inline constexpr int32_t kResultInvalidArgument = -2202;
inline constexpr int32_t kResultNotInitialised = -2206;

// The joint names of the 26 output ids for a body-model version (the first three
// versions name their scapulae "p_").
const std::array<const char*, kOutputJointCount>& outputJointNames(BodyModelVersion version);
// The parent id of each output id (-1 for the first).
const std::array<int32_t, kOutputJointCount>& outputJointParents();

// The object behind every handle of the body-tracking interfaces.
class kyxBodyTrackingContextBase {
 public:
  virtual ~kyxBodyTrackingContextBase() = default;

  virtual int32_t initialize() = 0;
  virtual int32_t shutdown() = 0;
  virtual int32_t reset() = 0;
  // Marker kinds 0 head, 1 left hand, 2 right hand, 5 zero offset.
  virtual int32_t setOffset(int32_t markerKind, const TrackingSpaceTransform& pose) = 0;
  virtual void setArmPrecisionSolve(bool) {}
  virtual void setHandsMode(bool handsMode) = 0;
  virtual int32_t restartTracking() = 0;
  virtual bool setCalibration(float, float) { return true; }
  virtual bool calibrateBodyScale(const ThreePointInput& input) = 0;
  virtual void getBodyCalibInfo(BodyCalibInfo& out) const { out = calibInfo_; }
  virtual int32_t getCalibrationCount() const { return calibInfo_.calibrationCount; }
  virtual int32_t sendSignal(int32_t a, int32_t b, int32_t c) = 0;
  virtual int32_t enableHipLock() { return kResultOk; }
  virtual int32_t enableHipLockWithInput(const TrackedPose& pose) {
    return pose.status == 0 ? kResultInvalidArgument : kResultOk;
  }
  virtual int32_t disableHipLock() { return kResultOk; }
  virtual int32_t setInferredHandConfidence(float) { return kResultOk; }
  virtual int32_t update(BodyPoseOutput& out, SolverDebugRecord& debug, const ThreePointInput& input, bool flag,
                         const TrackingSpaceTransform& transform) = 0;
  virtual void getModelParameters(std::vector<float>& out) { out.clear(); }
  virtual void getJointParameters(std::vector<float>& out) { out.clear(); }

  // The scalar fields back to 0, 150.0, 169.95 and 165.0; the joints stay.
  int32_t resetCalibration();

 protected:
  BodyCalibInfo calibInfo_{};
};

inline constexpr TrackingSpaceTransform kIdentityTransform{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};

}  // namespace KYXBodyTracking
