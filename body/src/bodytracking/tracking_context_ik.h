/*
 * Declares a full-body context that owns an IK tracker and a modality detector and exposes them
 * through the common context interface. The build goes through configure: initialize only answers
 * kResultNotInitialised, and reset runs configure again on the stored configuration. Both owned
 * objects start out null, so a caller has to configure before it relies on them.
 */
#pragma once

#include "bodytracking/body_ik_tracker.h"
#include "bodytracking/modality_detector.h"
#include "bodytracking/tracking_context.h"

#include <memory>

namespace KYXBodyTracking {

// The context that tracks a full body with the IK tracker.
class KYXBodyTrackingContextIK : public kyxBodyTrackingContextBase {
 public:
  KYXBodyTrackingContextIK() = default;
  ~KYXBodyTrackingContextIK() override;

  // Builds the tracker; -2202 when it (or the detector) cannot be built.
  int32_t configure(const BodyTrackingConfig& config);

  // Has no configuration to work from, so it reports an error instead of building a default
  // tracker.
  int32_t initialize() override { return kResultNotInitialised; }
  int32_t shutdown() override { return kResultOk; }
  // Passes a temporary copy, so that configure never holds a reference to the config_ member it
  // may be replacing.
  int32_t reset() override { return configure(BodyTrackingConfig(config_)); }
  int32_t setOffset(int32_t markerKind, const TrackingSpaceTransform& pose) override;
  void setArmPrecisionSolve(bool enabled) override;
  void setHandsMode(bool handsMode) override;
  int32_t restartTracking() override;
  bool setCalibration(float heightCm, float wingspanCm) override;
  bool calibrateBodyScale(const ThreePointInput& input) override;
  int32_t sendSignal(int32_t, int32_t, int32_t) override { return kResultOk; }
  int32_t enableHipLock() override;
  int32_t enableHipLockWithInput(const TrackedPose& pose) override;
  int32_t disableHipLock() override;
  int32_t setInferredHandConfidence(float confidence) override;
  int32_t update(BodyPoseOutput& out, SolverDebugRecord& debug, const ThreePointInput& input, bool flag,
                 const TrackingSpaceTransform& transform) override;
  void getModelParameters(std::vector<float>& out) override;
  void getJointParameters(std::vector<float>& out) override;

  const BodyTrackingConfig& config() const { return config_; }
  // Both pointers stay owned by the context; they are null until the objects exist and must not be
  // kept beyond the context's life.
  const BodyIKTracker* tracker() const { return tracker_.get(); }
  const ModalityDetector* modalityDetector() const { return detector_.get(); }

 private:
  TrackingInput makeObservation(const TrackedPose& pose) const;
  TrackingInputs makeMarkerObservations(const ThreePointInput& input) const;
  void refreshCalibrationInfo();
  void writeJoints(const kinetra::SkeletonState& state, const kinetra::Affine3f& toTracking, int32_t status,
                   OutputJoint* joints) const;
  void writeDebugRecord(const SolveReport& report, const kinetra::Affine3f& toTracking, SolverDebugRecord& debug) const;

  uint64_t frameCounter_ = 0;
  // Kept as a member because reset needs it to build again.
  BodyTrackingConfig config_;
  std::unique_ptr<BodyIKTracker> tracker_;
  std::unique_ptr<ModalityDetector> detector_;
  kinetra::Character outputCharacter_;
  std::array<int64_t, kOutputJointCount> outputJoints_{};
};

}  // namespace KYXBodyTracking
