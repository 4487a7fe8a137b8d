/*
 * Connects the context interface to the inverse-kinematics tracker. configure must succeed before
 * the other operations have an effect; until then they report failure, do nothing or return empty
 * results. Each update converts the three tracked poses to marker observations, runs the solve,
 * and writes the skeleton out in the caller's tracking space. The calibration record is a cached
 * copy of the tracker's values, refreshed after calls that may change them.
 */
#include "bodytracking/tracking_context_ik.h"

#include "bodytracking/log_channels.h"
#include "bodytracking/tracker_kinematics.h"

#include <algorithm>
#include <stdexcept>

namespace KYXBodyTracking {
namespace {

kinetra::Affine3f transformOf(const TrackingSpaceTransform& t) {
  kinetra::Affine3f m = kinetra::Affine3f::Identity();
  // Eigen's constructor takes w first, while the arrays here store x, y, z, w. Normalising first
  // keeps a scaled quaternion from producing a matrix that is not a pure rotation.
  m.linear() = kinetra::Quaternionf(t.orientation[3], t.orientation[0], t.orientation[1], t.orientation[2])
                   .normalized()
                   .toRotationMatrix();
  m.translation() = kinetra::Vector3f(t.position[0], t.position[1], t.position[2]);
  return m;
}

}  // namespace

KYXBodyTrackingContextIK::~KYXBodyTrackingContextIK() {
  detector_.reset();
  tracker_.reset();
}

int32_t KYXBodyTrackingContextIK::configure(const BodyTrackingConfig& config) {
  try {
    config_ = config;
    // The tracker and joint table are built in locals, so a model lacking an output joint throws
    // before tracker_ is replaced.
    auto tracker = std::make_unique<BodyIKTracker>(config_);
    const kinetra::Character character = tracker->character();
    const auto& names = outputJointNames(config_.bodyModelVersion);
    std::array<int64_t, kOutputJointCount> joints{};
    for (size_t id = 0; id < joints.size(); ++id) {
      joints[id] = jointIndexOf(character, names[id]);
      if (joints[id] < 0) throw std::runtime_error(std::string("body model lacks the output joint ") + names[id]);
    }
    tracker_ = std::move(tracker);
    if (config_.enableModalityAdaptation) detector_ = std::make_unique<ModalityDetector>(makeModalityDetectorSettings(0));
    outputCharacter_ = character;
    outputJoints_ = joints;
  } catch (const std::exception& e) {
    XRLOG_LOG(contextIkChannel, 0, "Cannot configure the body tracker: {}", e.what());
    return kResultInvalidArgument;
  }
  // resetCalibration leaves the rest-pose joints alone, so they are written separately, and only
  // after outputJoints_ is filled, because writeJoints looks joints up through it.
  resetCalibration();
  writeJoints(tracker_->restSkeleton(), kinetra::Affine3f::Identity(), 2, calibInfo_.restPose);
  return kResultOk;
}

TrackingInput KYXBodyTrackingContextIK::makeObservation(const TrackedPose& pose) const {
  TrackingInput input;
  input.orientation = kinetra::Quaternionf(pose.orientation[3], pose.orientation[0], pose.orientation[1], pose.orientation[2]);
  input.position = kinetra::Vector3f(pose.position[0], pose.position[1], pose.position[2]);
  // The pose is passed on whatever its status; only the confidence tells the solver how far to
  // believe it. Status 2 gives full confidence, 1 the inferred value, and anything else the
  // not-tracked minimum. The head goes through the same mapping as the hands.
  input.confidence = pose.status == 2   ? 1.0f
                     : pose.status == 1 ? config_.threePntHandsInferredConfidence
                                        : config_.threePntHandsMinNotTrackedConfidence;
  return input;
}

TrackingInputs KYXBodyTrackingContextIK::makeMarkerObservations(const ThreePointInput& input) const {
  // All three markers are present in each set, even when a pose is lost.
  return {{MarkerType::Head, makeObservation(input.head)},
          {MarkerType::LeftHand, makeObservation(input.leftHand)},
          {MarkerType::RightHand, makeObservation(input.rightHand)}};
}

// The joints array must have room for kOutputJointCount entries.
void KYXBodyTrackingContextIK::writeJoints(const kinetra::SkeletonState& state, const kinetra::Affine3f& toTracking,
                                           int32_t status, OutputJoint* joints) const {
  const kinetra::Quaternionf turn(toTracking.rotation());
  for (int id = 0; id < kOutputJointCount; ++id) {
    OutputJoint& out = joints[id];
    const auto index = static_cast<size_t>(outputJoints_[static_cast<size_t>(id)]);
    // Cleared first, so an index outside the given state leaves default values with the requested
    // status instead of data from an earlier frame.
    out = OutputJoint{};
    out.status = status;
    if (index >= state.jointState.size()) continue;
    const kinetra::JointState& joint = state.jointState[index];
    const kinetra::Vector3f position = toTracking * joint.translation;
    const kinetra::Quaternionf rotation = (turn * joint.rotation).normalized();
    std::copy_n(position.data(), 3, out.position);
    // Eigen stores coefficients as x, y, z, w, the order of the output array, so no reordering is
    // needed.
    std::copy_n(rotation.coeffs().data(), 4, out.orientation);
  }
  // Output ids 0 and 1 both name the root joint and must carry the same pose.
  joints[0] = joints[1];
}

void KYXBodyTrackingContextIK::refreshCalibrationInfo() {
  const CalibrationInfo info = tracker_->getCalibrationInfo();
  calibInfo_.mode = static_cast<int32_t>(info.mode);
  calibInfo_.status = static_cast<int32_t>(info.status);
  calibInfo_.bodyHeight = info.bodyHeight;
  // The tracker works with a single arm length, the record with the full span: an arm of 85 is
  // reported as 170.
  calibInfo_.wingspan = 2.0f * info.armLength;
  calibInfo_.userHeight = info.height;
  calibInfo_.calibrationCount = static_cast<int32_t>(info.calibrationCount);
  // The identity transform keeps the rest pose in the model's own space, independent of the
  // tracking transform passed to update.
  writeJoints(info.restSkeleton, kinetra::Affine3f::Identity(), 2, calibInfo_.restPose);
}

int32_t KYXBodyTrackingContextIK::setOffset(int32_t markerKind, const TrackingSpaceTransform& pose) {
  if (!tracker_) return kResultNotInitialised;
  const kinetra::Vector3f position(pose.position[0], pose.position[1], pose.position[2]);
  const kinetra::Quaternionf orientation(pose.orientation[3], pose.orientation[0], pose.orientation[1], pose.orientation[2]);
  // Stored in both places so that config_ keeps matching the running tracker.
  config_.setMarkerOffset(markerKind, position, orientation);
  tracker_->setMarkerOffset(markerKind, position, orientation);
  return kResultOk;
}

void KYXBodyTrackingContextIK::setArmPrecisionSolve(bool enabled) {
  // Without a tracker the request is dropped, not remembered for a later configure; setHandsMode
  // behaves the same way.
  if (tracker_) tracker_->setArmPrecisionSolve(enabled);
}

void KYXBodyTrackingContextIK::setHandsMode(bool handsMode) {
  if (tracker_) tracker_->setHandsMode(handsMode);
}

int32_t KYXBodyTrackingContextIK::restartTracking() {
  if (!tracker_) return kResultNotInitialised;
  tracker_->resetSolver(0);
  return kResultOk;
}

bool KYXBodyTrackingContextIK::setCalibration(float heightCm, float wingspanCm) {
  if (!tracker_) return false;
  // The wingspan is halved into an arm length, the reverse of what refreshCalibrationInfo does.
  tracker_->setCalibration(heightCm, wingspanCm * 0.5f);
  refreshCalibrationInfo();
  return true;
}

bool KYXBodyTrackingContextIK::calibrateBodyScale(const ThreePointInput& input) {
  if (!tracker_) return false;
  // The refresh that follows lets callers read the tracker's new calibration state without waiting
  // for the next update.
  tracker_->startCalibration(makeMarkerObservations(input));
  refreshCalibrationInfo();
  return true;
}

int32_t KYXBodyTrackingContextIK::enableHipLock() {
  if (!tracker_) return kResultNotInitialised;
  tracker_->enableImplicitHipLock();
  return kResultOk;
}

int32_t KYXBodyTrackingContextIK::enableHipLockWithInput(const TrackedPose& pose) {
  if (!tracker_) return kResultNotInitialised;
  // The pose's status becomes the target's confidence, by the same mapping as for the markers.
  tracker_->setHipLockTarget(makeObservation(pose));
  return kResultOk;
}

int32_t KYXBodyTrackingContextIK::disableHipLock() {
  if (!tracker_) return kResultNotInitialised;
  tracker_->disableHipLock();
  return kResultOk;
}

int32_t KYXBodyTrackingContextIK::setInferredHandConfidence(float confidence) {
  if (!tracker_) return kResultNotInitialised;
  // makeObservation reads this value on each call, so the new confidence applies from the next
  // update without touching the tracker.
  config_.threePntHandsInferredConfidence = confidence;
  return kResultOk;
}

void KYXBodyTrackingContextIK::writeDebugRecord(const SolveReport& report, const kinetra::Affine3f& toTracking,
                                                SolverDebugRecord& debug) const {
  // The order of this array fixes which entry of debug.markers each marker type occupies.
  const MarkerType types[] = {MarkerType::Head,     MarkerType::LeftHand,     MarkerType::RightHand, MarkerType::LeftFoot,
                              MarkerType::RightFoot, MarkerType::CenterOfMass, MarkerType::LeftLeg,   MarkerType::RightLeg};
  for (size_t i = 0; i < 8; ++i) {
    float* entry = debug.markers[i];
    auto found = report.markers.find(types[i]);
    if (found == report.markers.end()) {
      // An x of -10000 distinguishes a missing marker from one that really lies at the origin.
      const float absent[7] = {-10000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
      std::copy_n(absent, 7, entry);
      continue;
    }
    std::copy_n(found->second.position.data(), 3, entry);
    std::copy_n(found->second.orientation.coeffs().data(), 4, entry + 3);
  }
  writeJoints(report.skeleton, toTracking, 2, debug.skeleton);
  std::copy(report.diagnostics.begin(), report.diagnostics.end(), debug.diagnostics);
  // Marker distances begin at index 8. The height and arm length are written afterwards to 11 and
  // 12, which leaves 8 to 10 for the distances.
  std::copy(report.markerDistances.begin(), report.markerDistances.end(), debug.diagnostics + 8);
  debug.diagnostics[11] = report.userHeight;
  debug.diagnostics[12] = report.armLength;
}

int32_t KYXBodyTrackingContextIK::update(BodyPoseOutput& out, SolverDebugRecord& debug, const ThreePointInput& input,
                                         bool flag, const TrackingSpaceTransform& transform) {
  if (!tracker_) return kResultNotInitialised;
  const uint64_t rate = config_.sampleRateModality;
  // A rate of 0 runs the detector on each update, and testing it first also avoids a modulo by
  // zero. With a rate of 3 it runs when the counter is 0, 3, 6 and so on.
  if (detector_ && (rate == 0 || frameCounter_ % rate == 0)) {
    detector_->update(input);
    // Any other modality is held back, so the tracker keeps the last one it was given.
    if (detector_->modality() == 0 || detector_->modality() == 1) tracker_->setModality(detector_->modality());
  }
  const bool debugRequested = debug.requestByte != 0;
  // Has to come before solve to influence this frame's report.
  if (debugRequested) tracker_->setDebugMode(true);
  SolveResult result;
  SolveReport report;
  tracker_->solve(makeMarkerObservations(input), flag, result, report);
  // The mode tested is the one cached by the last refresh. Once a refresh brings in Fixed, the
  // copying stops until setCalibration or calibrateBodyScale refreshes the record again.
  if (calibInfo_.mode != static_cast<int32_t>(CalibrationMode::Fixed)) refreshCalibrationInfo();
  const kinetra::Affine3f toTracking = transformOf(transform);
  if (debugRequested) writeDebugRecord(report, toTracking, debug);
  // Joints are written after a failed solve too, but with status 0, so callers must look at the
  // status before using them.
  writeJoints(result.skeletonState, toTracking, result.success ? 2 : 0, out.joints);
  out.confidence = result.confidence;
  // Limits the cause to the range 0 to 3; a value of 7 is reported as 3.
  out.cause = std::clamp(result.cause, 0, 3);
  // Failed solves count as well, so the detector's sampling rhythm does not depend on the solver's
  // success.
  ++frameCounter_;
  return result.success ? kResultOk : kResultUpdateFailed;
}

void KYXBodyTrackingContextIK::getModelParameters(std::vector<float>& out) {
  // Cleared before the tracker check, so a caller without a tracker gets an empty vector instead
  // of its old contents.
  out.clear();
  if (!tracker_) return;
  const kinetra::VectorXf p = tracker_->modelParameters();
  out.assign(p.data(), p.data() + p.size());
}

void KYXBodyTrackingContextIK::getJointParameters(std::vector<float>& out) {
  out.clear();
  if (!tracker_) return;
  // The local vector keeps the data alive while assign copies from its raw pointers.
  const kinetra::VectorXf p = tracker_->jointParameters();
  out.assign(p.data(), p.data() + p.size());
}

}  // namespace KYXBodyTracking
