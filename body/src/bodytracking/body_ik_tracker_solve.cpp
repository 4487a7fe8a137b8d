/*
 * Solves one frame in stages of growing detail. A jump in the inputs first forces a reset; then
 * the head alone places the body in a rough solve, the hands and a hip or foot term join for the
 * fine solve, and an optional last stage refines the forearms. The result is steadied against
 * jitter, checked and scored, and failures leave through failFrame(), which makes the next frame
 * start with a rough solve. The mutex is held from the history update until the result is
 * complete, while resets and calibration happen outside that span because they run without it or
 * lock it themselves.
 */
#include "bodytracking/body_ik_tracker.h"

#include "bodytracking/body_model_scaling.h"
#include "bodytracking/log_channels.h"
#include "bodytracking/tracker_kinematics.h"
#include "bodytracking/tracker_solve_helpers.h"

#include "bodyapi/wall_clock.h"

#include "kinetra/marker_constraints.h"

#include <algorithm>
#include <cmath>

namespace KYXBodyTracking {
namespace {

// The counter runs up to 4294967294 and then returns to 0, since 4294967295 % 4294967295 is 0.
constexpr uint64_t kFrameModulus = 0xFFFFFFFFu;
// Largest accepted distance between head and hand, in the units of the input positions.
constexpr float kHandReach = 200.0f;

// These limiters live at namespace scope, so all trackers in the process share them.
EveryNth markerJumpLog(10);
EveryNth invalidInputLog(30);
LogLimiter explodedLog;
LogLimiter headPositionLog;
LogLimiter headRotationLog;
LogLimiter implausibleLog;

TrackingInput restingInput() { return TrackingInput{kinetra::Quaternionf::Identity(), kinetra::Vector3f::Zero(), 0.0f}; }

kinetra::ParameterSet unite(const kinetra::ParameterSet& a, const kinetra::ParameterSet& b) { return a | b; }

// Empty or differently sized vectors count as no distance, which avoids subtracting vectors that
// do not match.
float distance(const kinetra::VectorXf& a, const kinetra::VectorXf& b) {
  return a.size() == 0 || b.size() != a.size() ? 0.0f : (a - b).norm();
}

int64_t now() { return KYXPeople::Util::wallClockSeconds(); }

}  // namespace

// Confidence is passed in rather than read from the stored input so that the caller can scale it
// during calibration.
void BodyIKTracker::addMarker(MarkerType type, float confidence, kinetra::research::MarkerErrorFunction& errorFunction) const {
  const TrackingInput& input = trackingInputs_.at(type);
  kinetra::research::addPoseConstraints(markers_.at(type), {input.orientation, input.position, confidence}, errorFunction);
}

// Common exit for failed frames. The caller passes in its held lock, which is released only after
// the inputs have been copied. Unlike a reset, this keeps the solvers and foot placements.
TrackingInputs BodyIKTracker::failFrame(SolveResult& result, SolveReport& report, bool keepParameters,
                                        const std::array<float, 8>& diagnostics, std::unique_lock<std::mutex>& lock) {
  // Going back to the frame's starting parameters keeps NaN or infinite values from seeding the
  // next solve. With keepParameters the new values stay, which suits a pose that is finite but
  // implausible.
  if (!keepParameters && previous_.size() == modelParameters_.size()) modelParameters_ = previous_;
  result.confidence = 0.0f;
  result.success = false;
  result.skeletonState = calibrator_->restSkeleton();
  result.cause = 3;
  needsRoughSolve_ = true;
  hasGoodSolve_ = false;
  if (debugMode_) {
    report.skeleton = calibrator_->restSkeleton();
    report.diagnostics = diagnostics;
  }
  TrackingInputs inputs = trackingInputs_;
  lock.unlock();
  return inputs;
}

// Adds the pelvis terms to markerError_, so it has to run after that frame's constraints were
// cleared and before the fine solve. An explicit target wins; otherwise the pelvis is derived from
// the head.
void BodyIKTracker::addHipLockTerms() {
  const MarkerDefinition& root = markers_.at(MarkerType::Root);
  const kinetra::Vector3f up = kinetra::Vector3f::UnitY();
  // Directions are given in the root joint's frame: the marker frame's axes.
  auto localAxis = [&](const kinetra::Vector3f& axis) { return kinetra::Vector3f(root.orientationOffset * axis); };
  if (explicitHipLock_) {
    kinetra::research::addDirectionConstraint(root, localAxis(up), up, *markerError_);
    kinetra::research::addPoseConstraints(root, {hipLockTarget_.orientation, hipLockTarget_.position, hipLockTarget_.confidence},
                                          *markerError_);
    return;
  }
  const TrackingInput& head = trackingInputs_.at(MarkerType::Head);
  // A copy, so the axis weights set below do not leak into markers_.
  MarkerDefinition axisTerm = root;
  // The pelvis faces the way the headset faces...
  kinetra::Vector3f side = head.orientation * kinetra::Vector3f::UnitX();
  // Dropping the vertical part leaves only the heading: a side vector of (0.6, 0.8, 0) becomes
  // (0.6, 0, 0) and is normalised to (1, 0, 0).
  side.y() = 0.0f;
  // With the head tilted fully onto its side almost nothing is left to normalise, so the heading
  // term is left out.
  if (side.norm() > 1e-4f) {
    axisTerm.axisWeight = config_.implicitHipLockPelvisFixedAxisWeightX;
    kinetra::research::addDirectionConstraint(axisTerm, localAxis(kinetra::Vector3f::UnitX()), side.normalized(), *markerError_);
  }
  // ...stands under it...
  const kinetra::Vector3f below = head.orientation * config_.headsetMarkerOffsetInWorld.position + head.position;
  // Only x and z are constrained; the pelvis height is left to the other terms.
  kinetra::research::addProjectionConstraint(root, kinetra::research::groundProjection(), {below.x(), below.z()}, *markerError_);
  // ...and upright.
  axisTerm.axisWeight = config_.implicitHipLockPelvisFixedAxisWeightY;
  kinetra::research::addDirectionConstraint(axisTerm, localAxis(up), up, *markerError_);
}

// Takes no lock at first, because resetSolver() and the calibration step below lock for
// themselves. The report is filled only in debug mode, and the returned inputs include any foot
// placements.
TrackingInputs BodyIKTracker::solve(const TrackingInputs& inputs, bool, SolveResult& result, SolveReport& report) {
  if (debugMode_)
    for (MarkerType type : {MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand, MarkerType::LeftLeg,
                            MarkerType::LeftFoot, MarkerType::RightLeg, MarkerType::RightFoot, MarkerType::CenterOfMass})
      report.markers[type] = restingInput();

  // One marker is enough to signal a jump, but a new sample with a confidence of 0.5 or less is
  // ignored, so a poorly tracked hand does not trigger a reset.
  bool jump = false;
  for (MarkerType type : {MarkerType::LeftHand, MarkerType::RightHand, MarkerType::Head}) {
    const TrackingInput& next = inputs.at(type);
    const TrackingInput& last = trackingInputs_.at(type);
    if (next.confidence > 0.5f && (next.position - last.position).norm() > config_.markerPositionJumpThreshold) jump = true;
  }
  // On the first frame the stored inputs are the resting ones from the constructor, so a large
  // distance to them means nothing.
  if (jump && frameCounter_ != 0) {
    // allow() is called before debugMode_ is looked at, so the limiter keeps counting in debug
    // mode too.
    const bool logged = markerJumpLog.allow();
    if (logged || debugMode_) XRLOG_LOG(bodyIkChannel, 3, "Reset due to marker jump");
    resetSolver(2);
  }
  // Entries absent from the new inputs, such as foot placements from earlier frames, keep their
  // old values.
  for (const auto& [type, input] : inputs) trackingInputs_[type] = input;

  // Grow-only calibration works from the rest skeleton and can therefore run before the solve; the
  // other kind waits for a solved pose at the end.
  if (config_.enableGrowOnlyCalibration && calibrator_->calibrate(frameCounter_, inputs, calibrator_->restSkeleton())) {
    const CalibrationInfo info = calibrator_->getCalibrationInfo();
    // The counter has not been advanced yet, so 0 means the very first frame, which then starts
    // from the new calibration.
    if (info.mode == CalibrationMode::Automatic && frameCounter_ == 0) resetSolver(1);
    std::lock_guard lock(mutex_);
    modelParameters_ = scaleModelParameters(character_, modelParameters_, markers_, info.height, info.armLength);
  }

  std::array<float, 8> diagnostics{-1000.0f, 0, 0, 0, 0, 0, 0, 0};
  std::unique_lock lock(mutex_);
  // After a held frame the history stays put, so the next result is compared with the same two
  // poses again.
  if (advanceHistory_) {
    beforePrevious_ = previous_;
    previous_ = modelParameters_;
  }
  frameCounter_ = (frameCounter_ + 1) % kFrameModulus;

  const TrackingInput& head = trackingInputs_.at(MarkerType::Head);
  const TrackingInput& left = trackingInputs_.at(MarkerType::LeftHand);
  const TrackingInput& right = trackingInputs_.at(MarkerType::RightHand);
  // A hand exactly at the limit passes. A NaN position fails, because comparisons with NaN are
  // false.
  const bool withinReach = (left.position - head.position).norm() <= kHandReach &&
                           (right.position - head.position).norm() <= kHandReach;
  if (!isValid(trackingInputs_) || !withinReach) {
    const bool logged = invalidInputLog.allow();
    if (logged || debugMode_) XRLOG_LOG(bodyIkChannel, 2, "Invalid inputs, cannot process tracking");
    return failFrame(result, report, false, diagnostics, lock);
  }

  kinetra::clampToParameterLimits(character_.parameterLimits, modelParameters_);
  const CalibrationInfo info = calibrator_->getCalibrationInfo();
  // Foot placement needs a calibrated body height and the skeleton of a successful solve, so it
  // pauses after a reset or a failed frame.
  if (info.mode != CalibrationMode::None && hasGoodSolve_) {
    footPlacement_->update(head.position.y(), info.bodyHeight, modelParameters_, character_, skeletonState_, markers_);
    const TrackingInputs& placements = footPlacement_->placements();
    if (debugMode_) {
      report.markers[MarkerType::LeftLeg] = placements.at(MarkerType::LeftFoot);
      report.markers[MarkerType::RightLeg] = placements.at(MarkerType::RightFoot);
    }
    trackingInputs_[MarkerType::LeftFoot] = placements.at(MarkerType::LeftFoot);
    trackingInputs_[MarkerType::RightFoot] = placements.at(MarkerType::RightFoot);
  }
  if (!roughSolver_ || !fineSolver_ || !armSolver_) setUpSolvers();

  if (config_.enableOptimumAdjustment) {
    const kinetra::VectorXf& calibrated = calibrator_->modelParameters();
    // There is nothing useful to blend when the parameters hold NaN, are practically zero, or
    // differ from the calibrated ones by no more than about 1e-5 of the smaller norm.
    const bool skip = modelParameters_.hasNaN() || modelParameters_.cwiseAbs().maxCoeff() <= 1e-5f ||
                      (modelParameters_ - calibrated).squaredNorm() <=
                          1e-10f * std::min(modelParameters_.squaredNorm(), calibrated.squaredNorm());
    if (!skip) {
      // The less plausible the last pose, the more the arms are drawn back to calibration. A
      // log-probability of -30 or higher gives 1 and changes nothing, -51 gives 49 / 70 = 0.7, so
      // 30 percent calibrated, and anything below -58 stays at 0.6.
      const float c = std::clamp((lastLogProbability_ + 100.0f) / 70.0f, 0.6f, 1.0f);
      auto blend = [&](int32_t block) {
        for (int32_t i = block; i < block + armBlockLength_ && i < modelParameters_.size(); ++i)
          modelParameters_[i] = (1.0f - c) * calibrated[i] + c * modelParameters_[i];
      };
      if (left.confidence > 0.0f) blend(leftArmBlock_);
      if (right.confidence > 0.0f) blend(rightArmBlock_);
    }
  }

  // The rough and fine functions share this term, so constraints left from the last frame would
  // pull towards old inputs.
  markerError_->constraints.clear();
  if (config_.enableArmPrecisionSolve) armMarkerError_->constraints.clear();

  if (debugMode_) {
    for (MarkerType type : {MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand, MarkerType::CenterOfMass,
                            MarkerType::LeftFoot, MarkerType::RightFoot}) {
      const MarkerDefinition& m = markers_.at(type);
      TrackingInput pose;
      pose.position = jointTransform(skeletonState_, m.jointIndex) * m.positionOffset;
      pose.orientation = skeletonState_.jointState.at(static_cast<size_t>(m.jointIndex)).rotation * m.orientationOffset;
      report.markers[type] = pose;
    }
    report.skeleton = skeletonStateOf(character_, posePrior_->priorPose(modelParameters_));
    report.userHeight = info.height;
    report.armLength = info.armLength;
  }

  // Until calibration is fixed the body size may still be off, so head and hand confidence are
  // scaled by the lenience settings.
  const bool lenient = !config_.enableGrowOnlyCalibration && info.mode != CalibrationMode::Fixed;
  // The head is added before the rough solve and the hands after it, so the rough stage aligns the
  // body to the head alone.
  addMarker(MarkerType::Head, head.confidence * (lenient ? config_.threePntHeadCalibrationLenience : 1.0f), *markerError_);
  // After a good solve its parameters become the smoothing target and the neck may move as well;
  // without one, the rough stage moves just the root.
  if (hasGoodSolve_) {
    modelParametersError_->targetParameters = modelParameters_;
    modelParametersError_->targetWeights = parameterSets_.parameterWeights;
    roughSolver_->setEnabledParameters(unite(parameterSets_.root, parameterSets_.headNeck));
  } else {
    roughSolver_->setEnabledParameters(parameterSets_.root);
  }
  // After a reset the rebuilt term has no target yet, and the countdown keeps its weight at 0
  // until a frame has succeeded.
  modelParametersError_->weight = resetCountdown_ > 0 ? 0.0f : config_.scaleSmoothnessWeight;

  // Needed only after a reset or a failure; otherwise the last pose is already a close enough
  // start for the fine solve.
  if (needsRoughSolve_) {
    roughSolver_->solve(modelParameters_);
    if (modelParameters_.hasNaN()) {
      XRLOG_LOG(bodyIkChannel, 2, "Rough Solve Failed.");
      return failFrame(result, report, false, diagnostics, lock);
    }
  }

  for (MarkerType type : {MarkerType::LeftHand, MarkerType::RightHand}) {
    const TrackingInput& hand = trackingInputs_.at(type);
    float confidence = hand.confidence * (lenient ? config_.threePntHandCalibrationLenience : 1.0f);
    MarkerDefinition& m = markers_.at(type);
    // In grow-only mode a hand farther away than the calibrated arm can reach gets its own
    // position weight.
    m.positionWeight = config_.enableGrowOnlyCalibration && isBeyondReach(head, hand, info.armLength)
                           ? config_.handsPosWeightInvalidScale
                           : config_.threePntHandsPosWeight;
    m.orientationWeight = config_.handsMode ? config_.threePntHandsOrientWeight : config_.threePntCtrlsOrientWeight;
    addMarker(type, confidence, *markerError_);
    if (config_.enableArmPrecisionSolve) {
      // Applies to the arm stage only, since the fine constraint was already added: 1.0 becomes
      // 3.0, while 0.95 stays as it is.
      if (confidence > 0.95f) confidence *= 3.0f;
      // Refined weights go into a copy, so the fine solve's marker keeps its own orientation
      // weight.
      MarkerDefinition refined = m;
      refined.orientationWeight = config_.threePntHandsRefineOrientWeight;
      kinetra::research::addPoseConstraints(refined, {hand.orientation, hand.position, confidence}, *armMarkerError_);
    }
  }

  // The free parameters must match the constraints present. The legs are released only when
  // applyObservations() reports success, and a hip lock takes precedence, so the foot terms are
  // then not even tried. With neither, only arms, spine and root move.
  kinetra::ParameterSet fineSet;
  if (explicitHipLock_ || implicitHipLock_) {
    addHipLockTerms();
    fineSet = parameterSets_.rigid | parameterSets_.arms | parameterSets_.spine;
  } else if (info.mode != CalibrationMode::None && config_.addFootConstraints &&
             footPlacement_->applyObservations(markers_, *markerError_)) {
    fineSet = parameterSets_.rigid | parameterSets_.arms | parameterSets_.spine | parameterSets_.legs;
  } else {
    fineSet = parameterSets_.arms | parameterSets_.spine | parameterSets_.root;
  }
  fineSolver_->setEnabledParameters(fineSet);
  const double fineError = fineSolver_->solve(modelParameters_);
  if (debugMode_) diagnostics[1] = static_cast<float>(fineError);

  // Moves only forearms whose raw input confidence is above 0.95; the rest of the pose stays as
  // the fine solve left it.
  if (config_.enableArmPrecisionSolve && config_.handsMode) {
    kinetra::ParameterSet armSet;
    if (left.confidence > 0.95f) armSet |= parameterSets_.leftForearm;
    if (right.confidence > 0.95f) armSet |= parameterSets_.rightForearm;
    if (armSet.any()) {
      armSolver_->setEnabledParameters(armSet);
      armSolver_->solve(modelParameters_);
    }
  }

  // Small moves that land nearer to the pose of two frames ago than to the last one count as
  // jitter and are held. For a single parameter going 0, 0.05, 0.01 the distances are 0.04 and
  // 0.01, so it stays at 0.05.
  const float d1 = distance(modelParameters_, previous_);
  const float d2 = distance(modelParameters_, beforePrevious_);
  if (previous_.size() > 0 && beforePrevious_.size() > 0 && d1 > d2 && d1 < 0.1f && d2 < 0.1f) {
    modelParameters_ = previous_;
    advanceHistory_ = false;
  } else {
    advanceHistory_ = true;
  }

  // Computed after the jitter check so that the errors and residuals below describe the pose that
  // is kept.
  skeletonState_ = skeletonStateOf(character_, modelParameters_);
  const float limitError = static_cast<float>(limitError_->getError(modelParameters_, skeletonState_));
  const float collisionError = 0.0f;
  diagnostics[2] = collisionError;
  diagnostics[3] = limitError;
  if (debugMode_) {
    diagnostics[4] = static_cast<float>(modelParametersError_->getError(modelParameters_, skeletonState_));
    diagnostics[5] = static_cast<float>(markerError_->getError(modelParameters_, skeletonState_));
    diagnostics[6] = static_cast<float>(posePrior_->getError(modelParameters_, skeletonState_));
    diagnostics[7] = static_cast<float>(armMarkerError_->getError(modelParameters_, skeletonState_));
    report.diagnostics = diagnostics;
  }

  // Counts infinities as well as NaN, which the check after the rough solve does not.
  const auto nonFinite = static_cast<int64_t>((!modelParameters_.array().isFinite()).count());
  if (nonFinite > 0) {
    if (debugMode_ || explodedLog.allow()) XRLOG_LOG(bodyIkChannel, 2, "Solver Exploded: {}", nonFinite);
    events_->recordHeuristic(now(), static_cast<int64_t>(frameCounter_), 6, static_cast<float>(nonFinite));
    return failFrame(result, report, false, diagnostics, lock);
  }

  // A poor head fit is logged and recorded but does not fail the frame. The angle is tested only
  // when the position is acceptable, so at most one of the two events is recorded.
  const auto [headDistance, headAngle] = markerResidual(markers_, trackingInputs_, skeletonState_, MarkerType::Head);
  if (headDistance > config_.markerOffsets.head.maxAcceptableSolvePosDelta) {
    if (debugMode_ || headPositionLog.allow())
      XRLOG_LOG(bodyIkChannel, 2, "Headset Constraint Not respected. Pos Distance: {}", headDistance);
    events_->recordHeuristic(now(), static_cast<int64_t>(frameCounter_), 2, headDistance);
  } else if (headAngle > config_.markerOffsets.head.maxAcceptableSolveOrientDelta) {
    if (debugMode_ || headRotationLog.allow())
      XRLOG_LOG(bodyIkChannel, 2, "Headset Constraint Not respected. Rot Distance: {}", headAngle);
    events_->recordHeuristic(now(), static_cast<int64_t>(frameCounter_), 3, headAngle);
  }
  if (debugMode_) {
    report.markerDistances[0] = headDistance;
    report.markerDistances[1] = markerResidual(markers_, trackingInputs_, skeletonState_, MarkerType::LeftHand).first;
    report.markerDistances[2] = markerResidual(markers_, trackingInputs_, skeletonState_, MarkerType::RightHand).first;
  }
  const float logProbability = static_cast<float>(posePrior_->logProbability(modelParameters_));
  // Stored before the plausibility check, so a rejected pose still strengthens the arm blending of
  // the next frame.
  lastLogProbability_ = logProbability;
  diagnostics[0] = logProbability;
  if (debugMode_) report.diagnostics[0] = logProbability;
  if (logProbability < config_.minAcceptableLogProb) {
    if (debugMode_ || implausibleLog.allow())
      XRLOG_LOG(bodyIkChannel, 2, "Implausible pause, reset. logProb: {}", logProbability);
    events_->recordHeuristic(now(), static_cast<int64_t>(frameCounter_), 1, logProbability);
    return failFrame(result, report, true, diagnostics, lock);
  }

  // Turns each error into a score, of which the smallest becomes the confidence. With a minimum
  // log-probability of -100, a pose at -30 scores 1 - 0.3 = 0.7.
  auto factor = [](float x) { return std::clamp(1.0f - x, 0.05f, 0.99f); };
  const float factors[3] = {factor(collisionError / config_.poseConfidenceErrorScale),
                            factor(limitError / config_.poseConfidenceLimitScale),
                            factor(logProbability / config_.minAcceptableLogProb)};
  // Same order as factors, translated to the cause codes of SolveResult.
  const int32_t causes[3] = {1, 0, 2};
  size_t smallest = 0;
  for (size_t i = 1; i < 3; ++i)
    if (factors[i] < factors[smallest]) smallest = i;
  result.confidence = factors[smallest];
  result.cause = causes[smallest];
  if (result.confidence < config_.lowPoseConfidenceThreshold && (result.cause == 0 || result.cause == 1))
    events_->recordHeuristic(now(), static_cast<int64_t>(frameCounter_), result.cause == 0 ? 4 : 5, result.confidence);
  result.success = true;
  result.skeletonState = skeletonState_;
  needsRoughSolve_ = false;
  hasGoodSolve_ = true;
  if (resetCountdown_ > 0) --resetCountdown_;
  // Copied while the lock is held, because calibrate() runs after it is released.
  const uint64_t frame = frameCounter_;
  lock.unlock();

  // If the solved pose changes the calibration, the parameters are rescaled and the returned
  // skeleton is recomputed to match; the confidence remains that of the solve.
  if (!config_.enableGrowOnlyCalibration && calibrator_->calibrate(frame, inputs, result.skeletonState)) {
    const CalibrationInfo updated = calibrator_->getCalibrationInfo();
    std::lock_guard relock(mutex_);
    modelParameters_ = scaleModelParameters(character_, modelParameters_, markers_, updated.height, updated.armLength);
    skeletonState_ = skeletonStateOf(character_, modelParameters_);
    result.skeletonState = skeletonState_;
  }
  // The guard inside the block above is gone by now, so locking again is possible, and the
  // returned copy is made before this one is released.
  std::lock_guard relock(mutex_);
  return trackingInputs_;
}

}  // namespace KYXBodyTracking
