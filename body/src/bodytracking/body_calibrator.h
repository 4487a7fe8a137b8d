#pragma once

#include "bodytracking/arm_length_estimator.h"
#include "bodytracking/body_tracking_config.h"
#include "bodytracking/marker_definitions.h"
#include "bodytracking/tracking_events.h"
#include "bodytracking/tracking_input.h"

#include "kinetra/character.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace KYXBodyTracking {

enum class CalibrationMode : int32_t { None = 0, MultiFrameTPose = 1, Fixed = 2, Automatic = 3 };
enum class CalibrationStatus : int32_t { Ok = 0, AbortedInvalidInputs = 1, NotEnoughMeasurements = 2 };

struct CalibrationInfo {
  CalibrationMode mode = CalibrationMode::None;
  CalibrationStatus status = CalibrationStatus::Ok;
  float bodyHeight = 0.0f;
  float armLength = 0.0f;
  float height = 0.0f;
  int32_t reserved = 0;
  int64_t calibrationCount = 0;
  kinetra::SkeletonState restSkeleton;
};

// Fits the body model to the user: headset height and arm length become the
// model's scale parameters, automatically, from a held T-pose or as given.
class BodyCalibrator {
 public:
  BodyCalibrator(const kinetra::Character& character, const BodyTrackingConfig& config, int64_t sessionId);

  // The per-frame step; true when the model changed (or a T-pose completed).
  bool calibrate(uint64_t frameIndex, const TrackingInputs& inputs, const kinetra::SkeletonState& skeleton);
  void startCalibration(const TrackingInputs& inputs);
  void setCalibration(float height, float armLength);
  CalibrationInfo getCalibrationInfo() const { return info_; }
  void setHandsMode(bool handsMode) { config_.handsMode = handsMode; }
  void setMarkerDefinitions(const MarkerDefinitions& markers) { markers_ = markers; }
  void setModality(int32_t modality) { modality_ = modality; }

  const kinetra::VectorXf& modelParameters() const { return modelParameters_; }
  CalibrationMode mode() const { return info_.mode; }
  const kinetra::SkeletonState& restSkeleton() const { return info_.restSkeleton; }

  float measureControllersArmLength(const TrackingInputs& inputs) const;
  float measureHandsArmLength(const TrackingInputs& inputs) const;

 private:
  void measure(const TrackingInputs& inputs, const kinetra::SkeletonState& skeleton);
  void addMeasurement(float headHeight, float left, float right);
  void applyCalibration(float height, float armLength);
  kinetra::SkeletonState tPoseRestState() const;
  bool bothHandsConfident(const TrackingInputs& inputs) const;
  bool oneHandConfident(const TrackingInputs& inputs) const;
  void addEventSample(const char* name, float height, float wingspan);
  float& parameter(kinetra::VectorXf& p, size_t index) const { return p[static_cast<Eigen::Index>(index)]; }

  CalibrationInfo info_;
  BodyTrackingConfig config_;
  uint64_t counter_ = 0;
  int64_t calibrationCount_ = 0;
  uint64_t frameIndex_ = 0;
  uint64_t lastUpdateCounter_ = 0;
  std::mutex mutex_;
  kinetra::Character character_;
  MarkerDefinitions markers_;
  kinetra::VectorXf modelParameters_;
  kinetra::SkeletonState zeroRest_;
  struct Indices {
    size_t rootTx, rootTy, rootTz, rootRx, rightForearmRz, leftForearmRz, rightArmRy, leftArmRy, rightArmRz, leftArmRz;
    int64_t head, leftFoot, rightFoot, leftArm, rightArm;
  } index_;
  std::unique_ptr<ArmLengthEstimator> estimator_;
  std::unique_ptr<TrackingEvents> events_;
  int32_t modality_ = 1;
};

// The cosine between the horizontal parts of two vectors; 0 when either has none.
float horizontalCosine(const kinetra::Vector3f& u, const kinetra::Vector3f& v);
// Left and right arm lengths of a posed skeleton: half the shoulders, upper arm and forearm.
std::pair<float, float> measureSkeletonArmLengths(const kinetra::Character& character, const kinetra::SkeletonState& state);

}  // namespace KYXBodyTracking
