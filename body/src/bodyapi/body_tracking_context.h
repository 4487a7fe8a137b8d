// The body-tracking half of a body context: the caller's latest input, the tracker and
// the sitting/standing detector, and the pose and skeleton records made from them.
#pragma once

#include "bodyapi/quillet_config.h"
#include "bodyapi/quillet_integration.h"
#include "bodyapi/record_assembly.h"
#include "bodyapi/telemetry_session.h"
#include "bodytracking/modality_detector.h"
#include "bodytracking/tracking_context.h"
#include "kyxBodyRecords.h"
#include "quillet/controller_hand_synthesizer.h"

#include <array>
#include <cstdint>
#include <memory>

namespace KYXBody {

// Input modes of a pose request.
enum InputMode : int32_t { kNoInput = 0, kControllers = 1, kHands = 2, kControllersLost = 3, kHandsLost = 4 };

// Owns the tracker, detector and helper objects outright, which is why copying is deleted. It has
// no mutex or atomic members, so callers must serialise calls on one context.
class KYXBodyTrackingContext {
 public:
  // The clock is kept by reference, not copied, so a clock passed in must outlive the context.
  explicit KYXBodyTrackingContext(platform::Clock& clock = platform::monotonicClock());
  ~KYXBodyTrackingContext();
  KYXBodyTrackingContext(const KYXBodyTrackingContext&) = delete;
  KYXBodyTrackingContext& operator=(const KYXBodyTrackingContext&) = delete;

  kyxBodyStatus initialize(const kyxBodyOptions& options);
  kyxBodyStatus reconfigure(const kyxBodyOptions& options);
  kyxBodyStatus getConfig(kyxBodyOptions& out) const;

  kyxBodyStatus getPose(kyxBodyPose& out);
  kyxBodyStatus getPoseV2(kyxBodyPoseV2& out);
  kyxBodyStatus getPoseV2Ext(kyxBodyPoseV2& out, float elapsedSeconds);
  kyxBodyStatus getPoseV3(kyxBodyPoseV3& out);
  kyxBodyStatus getFullBodyPose(kyxBodyFullBodyPose& out);
  kyxBodyStatus getSkeleton(kyxBodySkeleton& out) const;
  kyxBodyStatus getSkeletonV2(kyxBodySkeletonV2& out) const;
  kyxBodyStatus getSkeletonV3(kyxBodySkeletonV3& out) const;
  kyxBodyStatus getFullBodySkeleton(kyxBodyFullBodySkeleton& out) const;

  kyxBodyStatus calibrate();
  kyxBodyStatus setCalibration(float heightMetres, float armSpanMetres);
  kyxBodyStatus setOffset(int32_t kind, const kyxBodyTransform& transform);
  kyxBodyStatus restartTracking();
  kyxBodyStatus enableHipLock();
  kyxBodyStatus enableHipLockWithInput(const kyxBodyTransform& transform, uint64_t size);
  kyxBodyStatus disableHipLock();

  // The detector's modality (0 sitting, 1 standing, 2 undetermined), or -1 without a detector.
  int32_t modality() const { return detector_ ? detector_->modality() : -1; }

  // What the body context's feed writes.
  void storeThreePointInput(const kyxBodyThreePointInput& input);
  void storeHandTrackingInput(const kyxBodyHandTrackingInput& input);

  uint8_t quorvexMode = 1;
  uint8_t syntheticPoseEnabled = 1;
  // Made by initialize, which every context in use has been through.
  KYXBodyQuilletIntegration& quilletIntegration() { return *quillet_; }

 private:
  // Declared only by name here. requestV2 takes it by reference, so its definition can stay out of
  // the header.
  struct V2Numbering;
  template <typename Skeleton, typename Builder>
  kyxBodyStatus skeleton(Skeleton& out, Builder build) const;
  template <typename Record>
  kyxBodyStatus requestV2(Record& out, float elapsedSeconds, const V2Numbering& numbering);
  kyxBodyStatus createTracker(int32_t type, bool autoCalibration, const char* configPath);
  void resetInputs();
  // Being const, this cannot record the mode it computes. inputMode_ and previousInputMode_ have
  // to be updated by a non-const caller.
  InputMode computeInputMode() const;
  bool headValid() const;
  bool controllerActive(int side) const;
  bool handPresent(int side) const;
  int32_t handState(int side) const;
  kyxBodyStatus buildTrackerInput(InputMode mode, KYXBodyTracking::ThreePointInput& input);
  kyxBodyStatus handOffsetsOver(InputMode mode);
  void writeControllerHandOrientations();
  kyxBodyStatus quilletStep(InputMode mode, float elapsed, KYXBodyTracking::ThreePointInput& input);
  // Takes the time as an argument, so one nowNs reading can serve a whole request.
  float elapsedSinceLastRequest(int64_t now);
  HandLocals handLocals(InputMode mode, int side, const quillet::HandPose* synthesized) const;
  int64_t nowNs() const;
  void countRequest(int64_t startNs);
  template <typename Operation>
  int64_t timed(const char* key, Operation&& operation);

  platform::Clock& clock_;
  // Members are destroyed in reverse order of declaration, so among these five quillet_ goes first
  // and session_ last. Keep an object that others depend on above them.
  std::unique_ptr<TelemetrySession> session_;
  std::unique_ptr<KYXBodyTracking::kyxBodyTrackingContextBase> tracker_;
  std::unique_ptr<KYXBodyTracking::ModalityDetector> detector_;
  std::unique_ptr<quillet::ControllerHandSynthesizer> handSynthesizer_;
  std::unique_ptr<KYXBodyQuilletIntegration> quillet_;

  float syntheticInputWeight_ = 0.998f;
  // With left as side 0 and right as side 1, the synthetic flag sits at index side and the hidden
  // flag at 2 + side. Right hidden is therefore handFlags_[3].
  uint8_t handFlags_[4] = {0, 0, 0, 0};  // left synthetic, right synthetic, left hidden, right hidden
  // Spelled out as the identity: no translation, quaternion (0, 0, 0, 1) and scale 1. Plain
  // zeroing would give a zero quaternion and a zero scale, which would collapse whatever it was
  // applied to.
  kyxBodyTransform rootOffset_{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  uint8_t flags_ = 0;
  InputMode inputMode_ = kNoInput;
  // Starts different from inputMode_, so comparing the two before the first request shows a change
  // of mode.
  InputMode previousInputMode_ = kControllersLost;
  kyxBodyOptions options_{};
  int64_t sessionId_ = 0;
  int64_t lastRequestTime_ = 0;

  // Both input records start zeroed, so code that reads them before the first feed finds zero
  // fields and not indeterminate bytes.
  kyxBodyThreePointInput threePoint_{};
  kyxBodyHandTrackingInput handTracking_{};

  // Whole transforms are held for the root and wrists only. The other joints have just a row of
  // four floats each, so their positions cannot be read back from this cache.
  struct V1Cache {
    kyxBodyTransform root, leftWrist, rightWrist;
    float hipsOffset[3];
    float orientations[kyxBodyPoseV1JointCount][4];
  } v1_{};
  // Both arrays take their length from the public joint counts, so they follow when a count
  // changes.
  std::array<kyxBodyTransform, kyxBodyPoseV2JointCount> v2Cache_{};
  std::array<kyxBodyTransform, kyxBodyFullBodyJointCount> fullBodyCache_{};
  int32_t trackerState_ = 0;
  uint8_t v1Status_[3] = {0, 0, 0};

  KYXBodyTracking::TrackingSpaceTransform controllerOffsets_[2];
  KYXBodyTracking::TrackingSpaceTransform wristOffsets_[2];
  // This and output_ have the types that the tracker's update fills. As members and not locals,
  // they keep their contents between requests.
  KYXBodyTracking::SolverDebugRecord extendedInput_{};
  KYXBodyTracking::BodyPoseOutput output_{};
};

}  // namespace KYXBody
