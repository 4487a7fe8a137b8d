/*
 * Declares a tracker that fits a body model to head and hand poses by optimising one vector of
 * model parameters. That vector is carried from frame to frame: each solve starts from the last
 * result, and a failed frame usually rolls it back. Solvers, error terms, markers and calibration
 * are all owned here and linked to each other, so they are replaced together or in a fixed order.
 * Callers feed solve() once per frame and use the setters in between to change calibration,
 * modality or hip lock.
 */
#pragma once

#include "bodytracking/body_calibrator.h"
#include "bodytracking/body_tracking_config.h"
#include "bodytracking/foot_placement.h"
#include "bodytracking/marker_definitions.h"
#include "bodytracking/solver_parameter_sets.h"
#include "bodytracking/tracking_events.h"
#include "bodytracking/tracking_input.h"

#include "kinetra/character.h"
#include "kinetra/collision_error_function_tp.h"
#include "kinetra/limit_error_function.h"
#include "kinetra/marker_error_function.h"
#include "kinetra/model_parameters_error_function.h"
#include "kinetra/pose_prior_error_function.h"
#include "kinetra/solver.h"
#include "kinetra/solver_function.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace KYXBodyTracking {

// What one frame's solve hands back.
struct SolveResult {
  // The solved skeleton on success, the calibrator's rest skeleton on failure.
  kinetra::SkeletonState skeletonState;
  bool success = false;
  // 0 for a failed frame, otherwise between 0.05 and 0.99.
  float confidence = 0.0f;
  // What limited the confidence: 0 joint limits, 1 body collision, 2 pose prior, 3 no solve.
  int32_t cause = 3;
};

// Inspection output, filled in debug mode.
struct SolveReport {
  // Head, hand, foot and centre-of-mass poses come from the skeleton held when the frame began,
  // not from the one being solved; the leg entries carry the foot placements.
  TrackingInputs markers;
  // The prior's pose for the parameters the solve starts from, or the rest skeleton when the frame
  // fails.
  kinetra::SkeletonState skeleton;
  // Log-probability, fine error, collision, limit, model-parameter, marker, prior and arm-marker errors.
  std::array<float, 8> diagnostics{-1000.0f, 0, 0, 0, 0, 0, 0, 0};
  // Solved head and hand markers' distances from their inputs.
  std::array<float, 3> markerDistances{1000.0f, 1000.0f, 1000.0f};
  float userHeight = 0.0f;
  float armLength = 0.0f;
};

// Fits a built-in body model to the head and hand inputs of each frame.
class BodyIKTracker {
 public:
  // Throws when the model cannot be loaded or lacks what the tracker needs.
  explicit BodyIKTracker(const BodyTrackingConfig& config);
  ~BodyIKTracker();
  // The solver functions point at error terms owned by this instance, so a copy could not share
  // them.
  BodyIKTracker(const BodyIKTracker&) = delete;
  BodyIKTracker& operator=(const BodyIKTracker&) = delete;

  bool setMarkerOffset(int32_t markerKind, const kinetra::Vector3f& position, const kinetra::Quaternionf& orientation);
  void setHandsMode(bool handsMode);
  void startCalibration(const TrackingInputs& inputs);
  void setCalibration(float height, float armLength);
  CalibrationInfo getCalibrationInfo();
  kinetra::Character character() const { return character_; }
  // Hands out a reference, unlike character(), so it must not be kept beyond the tracker's
  // lifetime.
  const kinetra::SkeletonState& restSkeleton() const { return calibrator_->restSkeleton(); }
  void setModality(int32_t modality);
  // Reasons: 0 restart requested, 1 calibration changed, 2 marker jump.
  void resetSolver(int32_t reason);
  void setHipLockTarget(const TrackingInput& target);
  void enableImplicitHipLock();
  void disableHipLock();
  kinetra::VectorXf modelParameters() const { return modelParameters_; }
  kinetra::VectorXf jointParameters() const { return character_.parameterTransform.apply(modelParameters_); }
  void setDebugMode(bool debug) { debugMode_ = debug; }
  // Needs no reset: the arm solver is set up whether or not this is on, and solve() reads the flag
  // each frame.
  void setArmPrecisionSolve(bool enabled) { config_.enableArmPrecisionSolve = enabled; }
  const BodyTrackingConfig& config() const { return config_; }
  int32_t modality() const { return modality_; }

  // One frame; the inputs must hold the head and both hands (std::out_of_range otherwise).
  TrackingInputs solve(const TrackingInputs& inputs, bool flag, SolveResult& result, SolveReport& report);

 private:
  void loadBodyModel();
  void rebuildMarkers();
  void setUpSolvers();
  void resetSolverLocked(int32_t reason);
  TrackingInputs failFrame(SolveResult& result, SolveReport& report, bool keepParameters,
                           const std::array<float, 8>& diagnostics, std::unique_lock<std::mutex>& lock);
  void addMarker(MarkerType type, float confidence, kinetra::research::MarkerErrorFunction& errorFunction) const;
  void addHipLockTerms();

  // False after a frame that was held at the previous pose, so that the next frame leaves both
  // history vectors as they are.
  bool advanceHistory_ = true;
  // 0 until the first solve; that value switches off the jump test, as there is no real earlier
  // input to compare with.
  uint64_t frameCounter_ = 0;
  int32_t modality_ = 1;
  BodyTrackingConfig config_;
  std::mutex mutex_;
  bool debugMode_ = false;
  kinetra::Character character_;
  // Null after a reset. If any of the three is missing, solve() rebuilds them all.
  std::unique_ptr<kinetra::SubsetGaussNewtonSolver> roughSolver_;
  std::unique_ptr<kinetra::GaussNewtonSolver> fineSolver_;
  std::unique_ptr<kinetra::GaussNewtonSolver> armSolver_;
  std::unique_ptr<kinetra::SkeletonSolverFunction> roughFunction_;
  std::unique_ptr<kinetra::SkeletonSolverFunction> fineFunction_;
  std::unique_ptr<kinetra::SkeletonSolverFunction> armFunction_;
  std::unique_ptr<kinetra::LimitErrorFunction> limitError_;
  std::unique_ptr<kinetra::CollisionErrorFunctionTP> collisionError_;
  std::unique_ptr<kinetra::ModelParametersErrorFunction> modelParametersError_;
  // Its constraints belong to a single frame and are cleared before new ones are added.
  std::unique_ptr<kinetra::research::MarkerErrorFunction> markerError_;
  std::unique_ptr<kinetra::research::MarkerErrorFunction> armMarkerError_;
  std::unique_ptr<kinetra::PosePriorErrorFunction> posePrior_;
  std::unique_ptr<BodyCalibrator> calibrator_;
  std::unique_ptr<FootPlacement> footPlacement_;
  // solve() rewrites the hand weights in here every frame, so they do not keep the values they
  // were built with.
  MarkerDefinitions markers_;
  kinetra::VectorXf modelParameters_;
  // Parameters as they stood at the start of the current and the preceding frame, used for rolling
  // back and for detecting jitter.
  kinetra::VectorXf previous_;
  kinetra::VectorXf beforePrevious_;
  kinetra::SkeletonState skeletonState_;
  SolverParameterSets parameterSets_;
  bool needsRoughSolve_ = true;
  bool hasGoodSolve_ = false;
  int32_t resetCountdown_ = 1;
  // The latest inputs merged over older ones, plus foot placements once calibration allows them.
  TrackingInputs trackingInputs_;
  TrackingInput hipLockTarget_;
  bool explicitHipLock_ = false;
  bool implicitHipLock_ = false;
  // Index of the arm's first model parameter; with the length of 7, a block starting at 20 covers
  // 20 to 26.
  int32_t rightArmBlock_ = 0;
  int32_t leftArmBlock_ = 0;
  int32_t armBlockLength_ = 7;
  // The low starting value gives the strongest pull towards the calibrated arms until a pose has
  // been scored.
  float lastLogProbability_ = -1000.0f;
  std::unique_ptr<TrackingEvents> events_;
};

}  // namespace KYXBodyTracking
