/*
 * Declares two contexts that fill the common interface without an IK solve per frame: one keeps a
 * detected modality, the other a fixed pose. Calls that mean nothing to them, such as setOffset
 * and setHandsMode, are accepted and ignored, so a caller can use them like any other context.
 */
#pragma once

#include "bodytracking/modality_detector.h"
#include "bodytracking/tracking_context.h"

#include <memory>

namespace KYXBodyTracking {

// A context that only tells sitting from standing.
class KYXBodyTrackingContextModality : public kyxBodyTrackingContextBase {
 public:
  int32_t initialize() override;
  int32_t shutdown() override { return kResultOk; }
  int32_t reset() override;
  int32_t setOffset(int32_t, const TrackingSpaceTransform&) override { return kResultOk; }
  void setHandsMode(bool) override {}
  // The detector carries state between frames, so a restart has to rebuild it.
  int32_t restartTracking() override { return reset(); }
  bool calibrateBodyScale(const ThreePointInput&) override;
  int32_t sendSignal(int32_t, int32_t, int32_t) override { return kResultOk; }
  int32_t update(BodyPoseOutput& out, SolverDebugRecord& debug, const ThreePointInput& input, bool flag,
                 const TrackingSpaceTransform& transform) override;

  int32_t modality() const { return modality_; }

 private:
  // Null until initialize or the first update creates it.
  std::unique_ptr<ModalityDetector> detector_;
  // The value modality() returns before any update; reset does not restore it.
  int32_t modality_ = 2;
};

// A context that always answers the default body model's rest pose.
class KYXBodyTrackingContextStaticBaseline : public kyxBodyTrackingContextBase {
 public:
  int32_t initialize() override;
  int32_t shutdown() override { return kResultOk; }
  int32_t reset() override { return initialize(); }
  int32_t setOffset(int32_t, const TrackingSpaceTransform&) override { return kResultOk; }
  void setHandsMode(bool) override {}
  // Nothing to restart, since update changes no member.
  int32_t restartTracking() override { return kResultOk; }
  bool calibrateBodyScale(const ThreePointInput&) override;
  int32_t sendSignal(int32_t, int32_t, int32_t) override { return kResultOk; }
  int32_t update(BodyPoseOutput& out, SolverDebugRecord& debug, const ThreePointInput& input, bool flag,
                 const TrackingSpaceTransform& transform) override;

 private:
  // Filled by initialize and only read by update; before that all joints are zero with status 0.
  BodyPoseOutput pose_{};
};

}  // namespace KYXBodyTracking
