/*
 * Decides when the body model is rescaled and with which height and arm length. Frames enter
 * through calibrate, which checks the inputs, measures the arms and feeds the estimator; a
 * sufficiently changed estimate goes through applyCalibration, which rescales the parameters,
 * rebuilds the rest skeleton and logs an event. Calibration runs automatically, over a T-pose
 * window, or once with given values, and info_.mode selects the path. Lengths are in centimetres.
 */
#include "bodytracking/body_calibrator.h"

#include "bodytracking/body_model_scaling.h"
#include "bodytracking/body_names.h"
#include "bodytracking/log_channels.h"
#include "bodytracking/tracker_kinematics.h"

#include "bodyapi/wall_clock.h"

#include <algorithm>
#include <cmath>

namespace KYXBodyTracking {
namespace {

constexpr float kConfident = 0.999f;
constexpr uint64_t kCounterModulus = 4294967295u;

// These limiters live at file scope, so the calibrators in a process share them.
LogLimiter invalidTrackingLimiter;
LogLimiter invalidCalibrationLimiter;

size_t parameterIndex(const kinetra::Character& character, const char* name) {
  return character.parameterTransform.getParameterIndex(name);
}

const TrackingInput& input(const TrackingInputs& inputs, MarkerType type) { return inputs.at(type); }

}  // namespace

// Height is dropped, so (0, 5, 1) and (0, 0, 2) give 1. A vertical vector keeps a zero part, which
// makes the dot product 0.
float horizontalCosine(const kinetra::Vector3f& u, const kinetra::Vector3f& v) {
  kinetra::Vector2f a(u.x(), u.z());
  kinetra::Vector2f b(v.x(), v.z());
  if (a.norm() > 0.0f) a.normalize();
  if (b.norm() > 0.0f) b.normalize();
  return a.dot(b);
}

std::pair<float, float> measureSkeletonArmLengths(const kinetra::Character& character, const kinetra::SkeletonState& state) {
  auto at = [&](const char* joint) { return jointPosition(state, jointIndexOf(character, joint)); };
  const kinetra::Vector3f la = at(names::kLeftArm), ra = at(names::kRightArm);
  const kinetra::Vector3f lf = at(names::kLeftForearm), rf = at(names::kRightForearm);
  const kinetra::Vector3f lw = at(names::kLeftWrist), rw = at(names::kRightWrist);
  // Shoulders 36 apart, an upper arm of 28 and a forearm of 25 give 18 + 28 + 25 = 71, measured to
  // the wrist.
  const float halfShoulder = (la - ra).norm() * 0.5f;
  return {(la - lf).norm() + halfShoulder + (lf - lw).norm(), (ra - rf).norm() + (rf - rw).norm() + halfShoulder};
}

BodyCalibrator::BodyCalibrator(const kinetra::Character& character, const BodyTrackingConfig& config, int64_t sessionId)
    : config_(config), character_(character) {
  // This list fills Indices by position, so its order must match the declaration, where the right
  // arm parameters come before the left.
  index_ = {parameterIndex(character, "root_tx"),      parameterIndex(character, "root_ty"),
            parameterIndex(character, "root_tz"),      parameterIndex(character, "root_rx"),
            parameterIndex(character, "r_forearm_rz"), parameterIndex(character, "l_forearm_rz"),
            parameterIndex(character, "r_arm_ry"),     parameterIndex(character, "l_arm_ry"),
            parameterIndex(character, "r_arm_rz"),     parameterIndex(character, "l_arm_rz"),
            jointIndexOf(character, names::kHead),     jointIndexOf(character, "b_l_foot_twist"),
            jointIndexOf(character, "b_r_foot_twist"), jointIndexOf(character, names::kLeftArm),
            jointIndexOf(character, names::kRightArm)};
  modelParameters_ = kinetra::VectorXf::Zero(static_cast<Eigen::Index>(character.parameterTransform.name.size()));
  zeroRest_ = skeletonStateOf(character_, modelParameters_);
  // tPoseRestState reads index_ and modelParameters_, so both must be filled by now.
  info_.restSkeleton = config_.restStateReturnsTPose ? tPoseRestState() : zeroRest_;
  ArmLengthEstimatorSettings settings;
  settings.window = config_.onlineArmLengthEstimationWindow == 0 ? 120 : config_.onlineArmLengthEstimationWindow;
  estimator_ = std::make_unique<ArmLengthEstimator>(settings);
  events_ = std::make_unique<TrackingEvents>("velmon_people_sdk", sessionId, config_.trackingEventMinSpan);
}

bool BodyCalibrator::bothHandsConfident(const TrackingInputs& inputs) const {
  return input(inputs, MarkerType::LeftHand).confidence >= kConfident &&
         input(inputs, MarkerType::RightHand).confidence >= kConfident;
}

bool BodyCalibrator::oneHandConfident(const TrackingInputs& inputs) const {
  return input(inputs, MarkerType::LeftHand).confidence >= kConfident ||
         input(inputs, MarkerType::RightHand).confidence >= kConfident;
}

// The frame number is that of the latest calibrate call. An aborted T-pose is recorded with -1 for
// both lengths and one with too few measurements with 0.
void BodyCalibrator::addEventSample(const char* name, float height, float wingspan) {
  events_->addCalibrationSample(KYXPeople::Util::wallClockSeconds(), static_cast<int64_t>(frameIndex_), name, height,
                                wingspan);
}

bool BodyCalibrator::calibrate(uint64_t frameIndex, const TrackingInputs& inputs, const kinetra::SkeletonState& skeleton) {
  frameIndex_ = frameIndex;
  // In grow-only mode the first valid frame starts calibration by itself, and the model is scaled
  // at once instead of waiting for the estimator to become ready.
  if (config_.enableGrowOnlyCalibration && info_.mode == CalibrationMode::None) {
    if (!isValid(inputs)) return false;
    startCalibration(inputs);
    float height = estimator_->heightMedian();
    float armLength = estimator_->armLength();
    // Both stay at -1 when, for example, online estimation is switched off. If just the arm length
    // is missing, applyCalibration derives it from the model.
    if (height < 0.0f && armLength < 0.0f) {
      height = 161.0f;
      armLength = 77.0f;
    }
    XRLOG_LOG(calibrationChannel, 3, "Starting height: {} cms  ** Starting arm length: {} cms", height, armLength);
    applyCalibration(height, armLength);
    return true;
  }
  if (info_.mode != CalibrationMode::MultiFrameTPose && info_.mode != CalibrationMode::Automatic) return false;
  counter_ = (counter_ + 1) % kCounterModulus;
  const bool valid = isValid(inputs);
  // A T-pose with controllers needs both hands; hands mode and automatic calibration make do with
  // one.
  const bool gate = valid && ((config_.handsMode || info_.mode == CalibrationMode::Automatic) ? oneHandConfident(inputs)
                                                                                              : bothHandsConfident(inputs));
  if (!gate) {
    if (invalidTrackingLimiter.allow()) XRLOG_LOG(calibrationChannel, 3, "Invalid inputs, cannot process tracking");
    // A single bad frame ends a T-pose, whereas automatic calibration skips the frame and carries
    // on.
    if (info_.mode == CalibrationMode::MultiFrameTPose) {
      info_.mode = CalibrationMode::None;
      info_.status = CalibrationStatus::AbortedInvalidInputs;
      addEventSample("multi frame tpose update", -1.0f, -1.0f);
      counter_ = 0;
    }
    return false;
  }
  {
    // The mutex is not recursive and startCalibration takes it too, so nothing called from measure
    // may start a calibration.
    std::lock_guard lock(mutex_);
    measure(inputs, skeleton);
  }
  // The counter starts at 0 and is raised before this test, so a window of 20 ends on the 20th
  // frame, with that frame's measurement included. Completion applies nothing itself: info_ holds
  // what startCalibration or addMeasurement last applied.
  if (info_.mode == CalibrationMode::MultiFrameTPose && counter_ >= config_.onlineArmLengthEstimationWindow) {
    if (estimator_->isReady()) {
      info_.mode = CalibrationMode::Fixed;
      info_.status = CalibrationStatus::Ok;
      XRLOG_LOG(calibrationChannel, 2, "Calibration completed with {} arm span and {} height", info_.armLength, info_.height);
      addEventSample("multi frame tpose update", info_.height, 2.0f * info_.armLength);
      return true;
    }
    info_.mode = CalibrationMode::None;
    info_.status = CalibrationStatus::NotEnoughMeasurements;
    XRLOG_LOG(calibrationChannel, 2, "Calibration failed! We don't have enough measurements.");
    addEventSample("multi frame tpose update", 0.0f, 0.0f);
    return false;
  }
  // addMeasurement stamps the counter when it applies an estimate, so equality tells the caller
  // that the model changed on this frame.
  return counter_ == lastUpdateCounter_;
}

// The old calibration is dropped before the inputs are checked, so invalid inputs leave an
// unscaled model in mode None. In grow-only mode calibrate then tries again on the next valid
// frame.
void BodyCalibrator::startCalibration(const TrackingInputs& inputs) {
  std::lock_guard lock(mutex_);
  modelParameters_.setZero();
  info_ = CalibrationInfo{};
  info_.restSkeleton = config_.restStateReturnsTPose ? tPoseRestState() : zeroRest_;
  if (!isValid(inputs)) {
    if (invalidCalibrationLimiter.allow()) XRLOG_LOG(calibrationChannel, 0, "Invalid inputs, cannot calibrate");
    return;
  }
  counter_ = 0;
  calibrationCount_ = 0;
  lastUpdateCounter_ = 0;
  estimator_->reset();
  if (config_.enableGrowOnlyCalibration) {
    info_.mode = CalibrationMode::Automatic;
    // One measurement cannot make the freshly reset estimator ready, so this seeds its medians,
    // which calibrate then reads.
    measure(inputs, zeroRest_);
  } else {
    // The T-pose begins from the headset height alone; -1 asks for the model's own arm length.
    applyCalibration(input(inputs, MarkerType::Head).position.y(), -1.0f);
    info_.mode = CalibrationMode::MultiFrameTPose;
  }
}

void BodyCalibrator::setCalibration(float height, float armLength) {
  // The mode is set first because applyCalibration picks the event name from it. Fixed also makes
  // later calibrate calls return early.
  info_.mode = CalibrationMode::Fixed;
  applyCalibration(height, armLength);
}

void BodyCalibrator::measure(const TrackingInputs& inputs, const kinetra::SkeletonState& skeleton) {
  // Without online estimation the estimator stays empty, so a T-pose ends with
  // NotEnoughMeasurements.
  if (!config_.onlineArmLengthEstimation) return;
  float a = 0.0f;
  float b = 0.0f;
  if (config_.scaleByDesiredInputs) {
    a = b = config_.handsMode ? measureHandsArmLength(inputs) : measureControllersArmLength(inputs);
  } else {
    // This branch measures the skeleton handed in by the caller rather than the raw inputs, and
    // can give the two arms different lengths.
    std::tie(a, b) = measureSkeletonArmLengths(character_, skeleton);
  }
  addMeasurement(input(inputs, MarkerType::Head).position.y(), a, b);
}

float BodyCalibrator::measureControllersArmLength(const TrackingInputs& inputs) const {
  const TrackingInput& head = input(inputs, MarkerType::Head);
  const TrackingInput& left = input(inputs, MarkerType::LeftHand);
  const TrackingInput& right = input(inputs, MarkerType::RightHand);
  // Half the hand distance, less the sideways marker offsets: 160 apart with offsets of 5 and -5
  // gives 75.
  if (bothHandsConfident(inputs))
    return ((left.position - right.position).norm() - std::abs(markers_.at(MarkerType::LeftHand).positionOffset.x()) -
            std::abs(markers_.at(MarkerType::RightHand).positionOffset.x())) *
           0.5f;
  // With one confident hand, 0.8 of its distance to the head stands in, so 90 gives 72. The right
  // hand is tried first, and a 0 means no measurement.
  if (config_.enableOneHandCalibration && right.confidence >= kConfident) return (right.position - head.position).norm() * 0.8f;
  if (config_.enableOneHandCalibration && left.confidence >= kConfident) return (left.position - head.position).norm() * 0.8f;
  return 0.0f;
}

// Estimates the arm from a model placed under the headset: it is scaled to the user's height,
// turned to the head's heading and shifted to the head, and the hand distances are then taken from
// its shoulders.
float BodyCalibrator::measureHandsArmLength(const TrackingInputs& inputs) const {
  const TrackingInput& head = input(inputs, MarkerType::Head);
  // Taking the larger height keeps the model from shrinking when the user crouches. Before the
  // first estimate the median is -1 and the head height wins.
  kinetra::VectorXf p = scaleModelParameters(character_, kinetra::VectorXf::Zero(modelParameters_.size()), markers_,
                                             std::max(head.position.y(), estimator_->heightMedian()), -1.0f);
  // The heading about the vertical, over the whole turn.
  const kinetra::Quaternionf& q = head.orientation;
  // A quarter turn, with w and y both 0.7071, gives atan2(1, 0), or 90 degrees, and forward below
  // becomes (1, 0, 0).
  const float heading = std::atan2(2.0f * (q.w() * q.y() + q.x() * q.z()),
                                   q.w() * q.w() + q.z() * q.z() - q.x() * q.x() - q.y() * q.y());
  parameter(p, index_.rootRx) = heading;
  const MarkerDefinition& headMarker = markers_.at(MarkerType::Head);
  // This first pose shows where the model's head marker lands. The gap to the tracked head becomes
  // the root translation, and the model is posed again before the shoulders are read.
  const kinetra::Vector3f modelHead = jointTransform(skeletonStateOf(character_, p), headMarker.jointIndex) * headMarker.positionOffset;
  const kinetra::Vector3f shift = (head.position - modelHead) * 0.1f;
  parameter(p, index_.rootTx) = shift.x();
  parameter(p, index_.rootTy) = shift.y();
  parameter(p, index_.rootTz) = shift.z();
  const kinetra::SkeletonState state = skeletonStateOf(character_, p);
  const kinetra::Vector3f forward(std::sin(heading), 0.0f, std::cos(heading));
  const kinetra::Vector3f l = jointPosition(state, index_.leftArm);
  const kinetra::Vector3f r = jointPosition(state, index_.rightArm);
  const float halfWidth = (l - r).norm() * 0.5f;
  const kinetra::Vector3f across = (l - r).normalized();
  auto estimate = [&](const kinetra::Vector3f& hand, const kinetra::Vector3f& shoulder, const kinetra::Vector3f& outward) {
    const kinetra::Vector3f s = hand - shoulder;
    const kinetra::Vector3f dir = s.normalized();
    // The hand must lie within about 66 degrees of the heading and not far across the body, judged
    // horizontally; otherwise the estimate is 0. A hand 55 from its shoulder with shoulders 36
    // apart gives 73.
    return horizontalCosine(forward, dir) > 0.4f && horizontalCosine(outward, dir) > -0.2f ? s.norm() + halfWidth : 0.0f;
  };
  const float left = estimate(input(inputs, MarkerType::LeftHand).position, l, across);
  const float right = estimate(input(inputs, MarkerType::RightHand).position, r, -across);
  // Two usable estimates give the smaller, so 73 and 70 give 70. If one is 0, the larger picks the
  // usable one.
  if (bothHandsConfident(inputs)) return left > 0.0f && right > 0.0f ? std::min(left, right) : std::max(left, right);
  if (input(inputs, MarkerType::LeftHand).confidence >= kConfident) return left;
  if (input(inputs, MarkerType::RightHand).confidence >= kConfident) return right;
  return 0.0f;
}

void BodyCalibrator::addMeasurement(float headHeight, float left, float right) {
  estimator_->update(headHeight, left, right);
  // More than the configured number of frames must pass after an applied update before another is
  // considered.
  if (!estimator_->isReady() || counter_ - lastUpdateCounter_ <= config_.onlineArmLengthEstimationUpdateRate) return;
  const float h = estimator_->heightMedian();
  const float l = estimator_->armLength();
  // Small changes are held back to keep the model steady: from 161 and 77, an estimate of 170 and
  // 80 is ignored, while a height of 177 is applied.
  const bool apply = std::abs(l - info_.armLength) > 15.0f || std::abs(h - info_.height) > 15.0f ||
                     (counter_ == 0 && info_.mode == CalibrationMode::Automatic);
  if (!apply) return;
  lastUpdateCounter_ = counter_;
  XRLOG_LOG(calibrationChannel, 3, "New height: {} cms  ** New arm length: {} cms @ {} calibration frame", h, l, counter_);
  applyCalibration(h, l);
}

// The scaled parameters must be stored before the rest skeleton is built, because tPoseRestState
// poses from them.
void BodyCalibrator::applyCalibration(float height, float armLength) {
  modelParameters_ = scaleModelParameters(character_, modelParameters_, markers_, height, armLength);
  const kinetra::SkeletonState state = skeletonStateOf(character_, modelParameters_);
  info_.restSkeleton = config_.restStateReturnsTPose ? tPoseRestState() : state;
  const kinetra::Vector3f head = jointPosition(state, index_.head);
  const kinetra::Vector3f feet = (jointPosition(state, index_.leftFoot) + jointPosition(state, index_.rightFoot)) * 0.5f;
  // The distance from the head joint to the midpoint of the feet sets a lower bound on the
  // reported body height.
  info_.bodyHeight = std::max(height, (head - feet).norm());
  info_.height = height;
  // A negative length means none was given, so the scaled model's own segments are summed. This
  // leaves info_.armLength usable for the comparison in addMeasurement.
  if (armLength < 0.0f) {
    const auto [s, u, f] = modelArmSegments(character_, modelParameters_);
    armLength = s + u + f;
  }
  info_.armLength = armLength;
  // Grow-only mode takes precedence, so values given through setCalibration are also logged as an
  // automatic update there.
  const char* name = config_.enableGrowOnlyCalibration           ? "auto calibration update"
                     : info_.mode == CalibrationMode::Fixed       ? "one-shot height wingspan set"
                                                                  : "multi frame tpose update";
  addEventSample(name, info_.height, 2.0f * info_.armLength);
  info_.calibrationCount = ++calibrationCount_;
}

kinetra::SkeletonState BodyCalibrator::tPoseRestState() const {
  // Works on a copy so that the pose angles do not leak into the stored calibration.
  kinetra::VectorXf p = modelParameters_;
  auto set = [&](size_t index, float value) {
    // Models lacking one of these parameters keep the rest of the pose; indexing with the invalid
    // value would run outside the vector.
    if (index != kinetra::kInvalidIndex) parameter(p, index) = value;
  };
  set(index_.leftForearmRz, -0.5f);
  set(index_.rightForearmRz, -0.5f);
  set(index_.leftArmRy, 0.715f);
  set(index_.rightArmRy, 0.715f);
  set(index_.leftArmRz, 0.285f);
  set(index_.rightArmRz, 0.285f);
  return skeletonStateOf(character_, p);
}

}  // namespace KYXBodyTracking
