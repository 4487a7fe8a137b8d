/*
 * Sets up and reconfigures the body tracker, leaving the per-frame work to solve(). Construction
 * loads the model, creates the calibrator and foot placement on top of it, derives the markers
 * from both, and ends with a reset. A reset returns the pose to the calibrated parameters and
 * drops the solvers, which solve() builds again through setUpSolvers() on its next pass.
 * Calibration changes end in such a reset, while marker offsets, hand mode, modality and hip lock
 * take effect without one. The mutex is not recursive, so a method that takes it must not be
 * called with it held.
 */
#include "bodytracking/body_ik_tracker.h"

#include "bodytracking/builtin_body_models.h"
#include "bodytracking/log_channels.h"
#include "bodytracking/tracker_kinematics.h"

#include "bodyapi/wall_clock.h"

namespace KYXBodyTracking {
namespace {

// solve() compares new inputs with the stored ones through at(), which throws for a missing key,
// so the head and both hands need entries before the first frame.
TrackingInputs restingInputs() {
  TrackingInputs inputs;
  for (MarkerType type : {MarkerType::LeftHand, MarkerType::RightHand, MarkerType::Head}) inputs[type] = TrackingInput{};
  return inputs;
}

}  // namespace

// The order of the steps matters. The calibrator is built from character_ and the session id, so
// the model and events_ come first; rebuildMarkers() needs the calibrator and foot placement; the
// reset fills modelParameters_, from which the first skeleton state is then computed.
BodyIKTracker::BodyIKTracker(const BodyTrackingConfig& config) : config_(config) {
  events_ = std::make_unique<TrackingEvents>("velmon_people_sdk", KYXPeople::Util::wallClockSeconds(),
                                             config_.trackingEventMinSpan);
  loadBodyModel();
  calibrator_ = std::make_unique<BodyCalibrator>(character_, config_, static_cast<int64_t>(events_->sessionId()));
  footPlacement_ = std::make_unique<FootPlacement>(config_);
  frameCounter_ = 0;
  modality_ = 1;
  rebuildMarkers();
  {
    std::lock_guard lock(mutex_);
    resetSolverLocked(1);
  }
  skeletonState_ = skeletonStateOf(character_, modelParameters_);
  trackingInputs_ = restingInputs();
  debugMode_ = false;
}

BodyIKTracker::~BodyIKTracker() = default;

// Takes the mutex itself. The solver sets and arm block offsets come from the loaded model but are
// later applied to the simplified character_, so they rely on the parameter numbering staying the
// same.
void BodyIKTracker::loadBodyModel() {
  std::lock_guard lock(mutex_);
  const BuiltinBodyModel model = builtinBodyModel(config_.bodyModelVersion);
  XRLOG_LOG(bodyIkChannel, 3, "{}", model.loadMessage);
  kinetra::Character loaded = loadBuiltinCharacter(model);
  rightArmBlock_ = model.rightArmBlock;
  leftArmBlock_ = model.leftArmBlock;
  XRLOG_LOG(bodyIkChannel, 3, "Loaded skeleton: {} joints", loaded.skeleton.joints.size());
  XRLOG_LOG(bodyIkChannel, 3, "Params transform: {} parameters", loaded.parameterTransform.name.size());
  parameterSets_ = buildSolverParameterSets(config_, loaded);
  // Simplification keeps what the solver sets can move plus the "scale" set, which is looked up by
  // name; at() throws if the model has none.
  const kinetra::ParameterSet kept = parameterSets_.rigid | parameterSets_.arms | parameterSets_.spine |
                                     parameterSets_.headNeck | parameterSets_.legs |
                                     loaded.parameterTransform.parameterSets.at("scale");
  character_ = loaded.simplified(kept);
  // These functions are built on the simplified skeleton and transform, so they must follow the
  // assignment to character_.
  posePrior_ = std::make_unique<kinetra::PosePriorErrorFunction>(character_.skeleton, character_.parameterTransform);
  posePrior_->setPosePrior(kinetra::loadPosePrior(model.posePrior.data(), model.posePrior.size()));
  markerError_ = std::make_unique<kinetra::research::MarkerErrorFunction>(character_.skeleton, character_.parameterTransform);
  armMarkerError_ = std::make_unique<kinetra::research::MarkerErrorFunction>(character_.skeleton, character_.parameterTransform);
}

// Rebuilds the markers for the calibrated body: upper-body definitions first, then the lower-body
// ones added in place, and only then the complete set for the calibrator. It takes no lock;
// setMarkerOffset() calls it with the mutex held.
void BodyIKTracker::rebuildMarkers() {
  markers_ = buildMarkerDefinitions(character_, calibrator_->modelParameters(), config_);
  footPlacement_->addLowerBodyMarkers(character_, calibrator_->modelParameters(), markers_);
  calibrator_->setMarkerDefinitions(markers_);
}

// Called by solve() when a solver is missing. The rough and fine functions share the same limit,
// collision and marker terms by raw pointer, so a weight or constraint set once counts in both,
// and those terms must live as long as the functions do.
void BodyIKTracker::setUpSolvers() {
  XRLOG_LOG(bodyIkChannel, 3, "Initial solver setup - Begin");
  const kinetra::Skeleton& skeleton = character_.skeleton;
  const kinetra::ParameterTransform& transform = character_.parameterTransform;
  roughFunction_ = std::make_unique<kinetra::SkeletonSolverFunction>(skeleton, transform);
  fineFunction_ = std::make_unique<kinetra::SkeletonSolverFunction>(skeleton, transform);
  limitError_ = std::make_unique<kinetra::LimitErrorFunction>(skeleton, transform, character_.parameterLimits);
  limitError_->weight = config_.limitErrorWeight;
  roughFunction_->addErrorFunction(limitError_.get());
  fineFunction_->addErrorFunction(limitError_.get());
  // Stays null when collisions are switched off or the character has no collision geometry, so it
  // needs a check before use.
  collisionError_.reset();
  if (config_.addCollisionConstraints && character_.collision && !character_.collision->empty()) {
    // A thread count below 1 is raised to 1; a negative value such as -2 would otherwise become a
    // huge unsigned number in the cast.
    collisionError_ = std::make_unique<kinetra::CollisionErrorFunctionTP>(
        character_, static_cast<uint64_t>(std::max(1, config_.collisionConstraintThreads)));
    collisionError_->weight = config_.collisionErrorWeight;
    roughFunction_->addErrorFunction(collisionError_.get());
    fineFunction_->addErrorFunction(collisionError_.get());
  }
  roughFunction_->addErrorFunction(markerError_.get());
  fineFunction_->addErrorFunction(markerError_.get());
  posePrior_->weight = config_.posePriorWeight;
  // The prior and the model-parameter term join the fine function only; the rough solve is guided
  // by limits, collisions and markers alone.
  fineFunction_->addErrorFunction(posePrior_.get());
  modelParametersError_ = std::make_unique<kinetra::ModelParametersErrorFunction>(skeleton, transform);
  fineFunction_->addErrorFunction(modelParametersError_.get());

  kinetra::SolverOptions options;
  // Negative iteration settings become 0 here and below, because the cast to size_t would turn
  // them into enormous counts.
  options.minIterations = static_cast<size_t>(std::max(0, config_.solverMinIters));
  options.maxIterations = static_cast<size_t>(std::max(0, config_.solverRoughMaxIters));
  options.threshold = config_.solverThreshold;
  options.diagnosticFlag = true;
  roughSolver_ = std::make_unique<kinetra::SubsetGaussNewtonSolver>(options, roughFunction_.get());
  options.maxIterations = static_cast<size_t>(std::max(0, config_.solverMaxIters));
  fineSolver_ = std::make_unique<kinetra::GaussNewtonSolver>(options, fineFunction_.get());

  // The arm function knows only the arm markers, with no limits, collisions or prior, which is why
  // solve() lets it move nothing but the forearm sets.
  armFunction_ = std::make_unique<kinetra::SkeletonSolverFunction>(skeleton, transform);
  armFunction_->addErrorFunction(armMarkerError_.get());
  kinetra::SolverOptions armOptions;
  armOptions.minIterations = 0;
  armOptions.maxIterations = static_cast<size_t>(std::max(0, config_.armSolverMaxIters));
  armOptions.threshold = config_.armSolverThreshold;
  armOptions.diagnosticFlag = true;
  armSolver_ = std::make_unique<kinetra::GaussNewtonSolver>(armOptions, armFunction_.get());
  needsRoughSolve_ = true;
  XRLOG_LOG(bodyIkChannel, 3, "Initial solver setup - Done");
}

// The caller must hold the mutex. Dropping all three solvers together is what makes the next
// solve() rebuild them along with their functions.
void BodyIKTracker::resetSolverLocked(int32_t reason) {
  needsRoughSolve_ = true;
  hasGoodSolve_ = false;
  // Counted down only by a successful frame, so the pull towards the earlier pose stays off until
  // one solve has succeeded after the reset.
  resetCountdown_ = 1;
  modelParameters_ = calibrator_->modelParameters();
  // Placements kept from before a jump would pull the feet back to where the body
  // stood: every solve would fail, and only a good one moves them on.
  footPlacement_->clearPlacements();
  events_->solverReset(KYXPeople::Util::wallClockSeconds(), static_cast<int64_t>(frameCounter_), reason);
  roughSolver_.reset();
  fineSolver_.reset();
  armSolver_.reset();
}

void BodyIKTracker::resetSolver(int32_t reason) {
  std::lock_guard lock(mutex_);
  resetSolverLocked(reason);
}

// The pose and solvers are kept; the next frame simply builds its constraints from the new
// definitions. The result is always true.
bool BodyIKTracker::setMarkerOffset(int32_t markerKind, const kinetra::Vector3f& position,
                                    const kinetra::Quaternionf& orientation) {
  std::lock_guard lock(mutex_);
  config_.setMarkerOffset(markerKind, position, orientation);
  rebuildMarkers();
  return true;
}

// The flag is kept in two places: config_ for the hand weights and arm stage in solve(), and the
// calibrator for its own use.
void BodyIKTracker::setHandsMode(bool handsMode) {
  std::lock_guard lock(mutex_);
  config_.handsMode = handsMode;
  calibrator_->setHandsMode(handsMode);
}

// The inner scope releases the mutex before resetSolver() locks it again; holding it across the
// call would deadlock. setCalibration() follows the same pattern.
void BodyIKTracker::startCalibration(const TrackingInputs& inputs) {
  {
    std::lock_guard lock(mutex_);
    calibrator_->startCalibration(inputs);
  }
  resetSolver(1);
}

void BodyIKTracker::setCalibration(float height, float armLength) {
  {
    std::lock_guard lock(mutex_);
    calibrator_->setCalibration(height, armLength);
  }
  resetSolver(1);
}

CalibrationInfo BodyIKTracker::getCalibrationInfo() {
  std::lock_guard lock(mutex_);
  return calibrator_->getCalibrationInfo();
}

// The assumed modality goes into config_ before the new FootPlacement is built from it, and the
// lower-body markers are then added again from that new object. The calibrator is told on each
// call, even when the value is unchanged.
void BodyIKTracker::setModality(int32_t modality) {
  if (modality != modality_) {
    modality_ = modality;
    if (config_.enableModalityAdaptation) {
      std::lock_guard lock(mutex_);
      if (modality == 1) XRLOG_LOG(bodyIkChannel, 3, "Switching modality to Standing");
      if (modality == 0) XRLOG_LOG(bodyIkChannel, 3, "Switching modality to Sitting");
      config_.assumedModality = static_cast<Modality>(modality);
      footPlacement_ = std::make_unique<FootPlacement>(config_);
      footPlacement_->addLowerBodyMarkers(character_, calibrator_->modelParameters(), markers_);
    }
  }
  calibrator_->setModality(modality);
}

// The two hip lock modes exclude each other, so each setter clears the other flag. The target is
// reused on every frame until it is replaced or the mode changes.
void BodyIKTracker::setHipLockTarget(const TrackingInput& target) {
  hipLockTarget_ = target;
  explicitHipLock_ = true;
  implicitHipLock_ = false;
}

void BodyIKTracker::enableImplicitHipLock() {
  explicitHipLock_ = false;
  implicitHipLock_ = true;
}

void BodyIKTracker::disableHipLock() {
  explicitHipLock_ = false;
  implicitHipLock_ = false;
}

}  // namespace KYXBodyTracking
