/*
 * Solves poses from the last fed head, controllers or hands and answers them in the coordinate
 * system of the options. A request derives an input mode from the stored input, sends the matching
 * hand offsets, builds the tracker input, lets the hand synthesis adjust it when enabled, and
 * updates the tracker. Results land in caches that are copied out even when nothing was solved, so
 * the caller then gets the last pose marked invalid. The previous input mode ties requests
 * together: it decides when offsets are sent and which input counts as lost. initialize must run
 * before any request.
 */
#include "bodyapi/body_tracking_context.h"

#include "bodyapi/arm_aiming.h"
#include "bodyapi/body_status.h"
#include "bodyapi/coordinate_conversion.h"
#include "bodyapi/fixed_events.h"
#include "bodyapi/pose_math.h"
#include "bodyapi/skeleton_builders.h"
#include "bodytracking/tracking_context_ik.h"

#include <chrono>
#include <cstring>

namespace KYXBody {

namespace {

using KYXBodyTracking::TrackingSpaceTransform;

// The two fed bits mean that input arrived since the coordinate system last changed.
// kTrackingActive can be off while the tracker still exists, after a reconfigure to type 0.
constexpr uint8_t kThreePointFed = 0x1, kHandTrackingFed = 0x2, kTrackingActive = 0x4;
// Counted in pose requests, not in time.
constexpr int64_t kFlushInterval = 4320;
constexpr float kTrackedWeight = 0.998f;
constexpr float kSyntheticWeight = 0.25f;
constexpr const char* kRequestLatency = "bodyapi_latency";
constexpr const char* kTrackerLatency = "3pt_body_latency";
constexpr const char* kModalityLatency = "modality_latency";
constexpr const char* kQuilletLatency = "quillet_latency";
constexpr const char* kLatencyKeys[] = {kRequestLatency, kTrackerLatency, kModalityLatency, kQuilletLatency};

// Left, then right. An offset from the host is composed with these and does not replace them.
constexpr TrackingSpaceTransform kControllerOffsets[2] = {{{10.0f, 5.0f, -3.0f}, {0.5f, -0.5f, 0.5f, -0.5f}},
                                                          {{-10.0f, -5.0f, 3.0f}, {0.5f, -0.5f, -0.5f, 0.5f}}};
// A half turn about y, in x, y, z, w order, the same for both wrists.
constexpr TrackingSpaceTransform kWristOffset{{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}};

TrackingSpaceTransform toTrackingSpace(const kyxBodyTransform& t) {
  return {{t.position[0], t.position[1], t.position[2]},
          {t.orientation[0], t.orientation[1], t.orientation[2], t.orientation[3]}};
}

kyxBodyTransform fromTrackingSpace(const TrackingSpaceTransform& t) {
  return makeTransform({t.position[0], t.position[1], t.position[2]},
                       {t.orientation[0], t.orientation[1], t.orientation[2], t.orientation[3]});
}

// Needed after a memset, because a quaternion of four zeros is not a rotation.
void setIdentityOrientations(float (*orientations)[4], int count) {
  for (int k = 0; k < count; ++k) {
    orientations[k][0] = orientations[k][1] = orientations[k][2] = 0.0f;
    orientations[k][3] = 1.0f;
  }
}

}  // namespace

// Where a V2-like record keeps its body joints, hands and cache.
struct KYXBodyTrackingContext::V2Numbering {
  // Number of joints taken from the tracker; requestV2 also picks the cache by it.
  int bodyJoints;
  HandLayout hands;
};

// Sets the transforms to identity, so that they are valid rotations before the first input is fed.
KYXBodyTrackingContext::KYXBodyTrackingContext(platform::Clock& clock) : clock_(clock) { resetInputs(); }

KYXBodyTrackingContext::~KYXBodyTrackingContext() {
  // Noted before the resets below. An object that never got as far as creating a part sends no
  // destroyed event.
  const bool existed = tracker_ || handSynthesizer_ || quillet_;
  if (tracker_) tracker_->shutdown();
  tracker_.reset();
  handSynthesizer_.reset();
  quillet_.reset();
  flags_ &= static_cast<uint8_t>(~kTrackingActive);
  if (existed) {
    emitContextCreated("context_destroyed", sessionId_, options_.lipSyncType, options_.bodyTrackingType,
                       options_.autoCalibration);
  }
}

int64_t KYXBodyTrackingContext::nowNs() const { return clock_.now().count(); }

// Runs the operation and files its duration in nanoseconds under the key. The result is widened to
// int64_t, so the operation may answer a status, a result code or a bool. Without a session only
// the measurement is dropped.
template <typename Operation>
int64_t KYXBodyTrackingContext::timed(const char* key, Operation&& operation) {
  const int64_t start = nowNs();
  const auto result = operation();
  if (session_) session_->latencyKeys()[key].samples.push_back(nowNs() - start);
  return result;
}

// Closes a request: the sample covers everything since startNs, and the session is flushed when
// its counter reaches the interval. Requests that return early with an error do not get here and
// are not counted.
void KYXBodyTrackingContext::countRequest(int64_t startNs) {
  if (!session_) return;
  session_->addLatencySample(kRequestLatency, nowNs() - startNs);
  if (++session_->frameCounter() >= session_->flushInterval()) session_->flush();
}

kyxBodyStatus KYXBodyTrackingContext::initialize(const kyxBodyOptions& options) {
  options_ = options;
  // Taken from the wall clock, in seconds; the injected clock serves only to measure intervals.
  sessionId_ = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  session_ = std::make_unique<TelemetrySession>("velmon_people_sdk", "stats", kFlushInterval, clock_);
  for (const char* key : kLatencyKeys) session_->addLatencyKey(key, key);
  // The id is captured by value, so the filter does not depend on this object still being alive.
  session_->setFilter([id = sessionId_](KYXPeople::Util::Event& event) {
    event.addInt64("bodyapi_session_id", id);
    return false;
  });
  if (options.bodyTrackingType != 0) {
    const kyxBodyStatus status = createTracker(options.bodyTrackingType, options.autoCalibration, options.configPath);
    if (status != kStatusSuccess) return status;
    handSynthesizer_ = std::make_unique<quillet::ControllerHandSynthesizer>();
    flags_ |= kTrackingActive;
  }
  // Built for tracking type 0 too, because a later reconfigure creates the tracker and the hand
  // synthesizer but not this.
  quillet_ = std::make_unique<KYXBodyQuilletIntegration>();
  // 0 stands for no earlier request in elapsedSinceLastRequest.
  lastRequestTime_ = 0;
  emitContextCreated("context_created", sessionId_, options.lipSyncType, options.bodyTrackingType,
                     options.autoCalibration);
  return kStatusSuccess;
}

// Type 1 builds a tracker and a modality detector. Type 2 builds the detector alone, so tracker_
// stays null and pose requests answer 8.
kyxBodyStatus KYXBodyTrackingContext::createTracker(int32_t type, bool autoCalibration, const char* configPath) {
  if (type != 1 && type != 2) return kStatusTrackingTypeUnsupported;
  syntheticInputWeight_ = kTrackedWeight;
  if (type == 1) {
    auto tracker = std::make_unique<KYXBodyTracking::KYXBodyTrackingContextIK>();
    KYXBodyTracking::BodyTrackingConfig config;
    if (configPath) config.loadFromPath(configPath);
    // Comes after the load, so that a loaded file cannot replace these two values.
    config.setBodyApiOptions(autoCalibration, kTrackedWeight);
    // A refused config drops the local tracker; the member is assigned only further down and stays
    // as it was.
    if (tracker->configure(config) != KYXBodyTracking::kResultOk) {
      emitFailureEvent("context_create_body_failed", 0);
      return kStatusTrackerConfigRefused;
    }
    tracker_ = std::move(tracker);
  }
  detector_ = std::make_unique<KYXBodyTracking::ModalityDetector>(KYXBodyTracking::bestModalityDetectorSettings());
  resetInputs();
  if (tracker_) {
    // Fills the caches with the skeleton's transforms, so a V2 or full-body request before the
    // first solve answers a body at rest and not zeros. The skeleton getters need tracker_, so
    // this has to follow its assignment.
    kyxBodySkeletonV2 v2;
    getSkeletonV2(v2);
    kyxBodyFullBodySkeleton full;
    getFullBodySkeleton(full);
    for (int k = 0; k < kyxBodyPoseV2JointCount; ++k) v2Cache_[static_cast<size_t>(k)] = v2.joints[k].transform;
    for (int k = 0; k < kyxBodyFullBodyJointCount; ++k) fullBodyCache_[static_cast<size_t>(k)] = full.joints[k].transform;
  }
  return kStatusSuccess;
}

// Puts inputs, the V1 cache and the hand offsets back to their starting values. The fed flags are
// not part of this.
void KYXBodyTrackingContext::resetInputs() {
  std::memset(&threePoint_, 0, sizeof threePoint_);
  std::memset(&handTracking_, 0, sizeof handTracking_);
  threePoint_.head = threePoint_.leftController = threePoint_.rightController = identityTransform();
  handTracking_.head = handTracking_.leftWrist = handTracking_.rightWrist = identityTransform();
  setIdentityOrientations(handTracking_.leftJoints, kHandJointCount);
  setIdentityOrientations(handTracking_.rightJoints, kHandJointCount);
  // The skeleton getters read the scale even when no hand input was ever fed, so it must not stay
  // 0.
  handTracking_.handScale = 1.0f;
  std::memset(&v1_, 0, sizeof v1_);
  v1_.root = v1_.leftWrist = v1_.rightWrist = identityTransform();
  setIdentityOrientations(v1_.orientations, kyxBodyPoseV1JointCount);
  controllerOffsets_[0] = kControllerOffsets[0];
  controllerOffsets_[1] = kControllerOffsets[1];
  wristOffsets_[0] = wristOffsets_[1] = kWristOffset;
}

// Type 0 pauses tracking and keeps the tracker. The same type and calibration mode resumes it.
// Anything else builds a tracker, which is possible only while the context has had none.
kyxBodyStatus KYXBodyTrackingContext::reconfigure(const kyxBodyOptions& options) {
  const int32_t type = options.bodyTrackingType;
  if (type == 0) {
    flags_ &= static_cast<uint8_t>(~kTrackingActive);
  } else if (type == options_.bodyTrackingType && options.autoCalibration == options_.autoCalibration) {
    // Repeating the current options on an active context must not restart the tracker.
    if (!(flags_ & kTrackingActive)) {
      if (tracker_ && tracker_->restartTracking() != KYXBodyTracking::kResultOk) return kStatusTrackerUpdateFailed;
      // Otherwise samples from before the pause would be judged together with new ones.
      if (detector_) detector_->resetBuffer();
      flags_ |= kTrackingActive;
    }
  } else {
    // A different type or calibration mode needs a new context.
    if (options_.bodyTrackingType != 0) return kStatusFailed;
    const kyxBodyStatus status = createTracker(type, options.autoCalibration, nullptr);
    if (status != kStatusSuccess) return status;
    handSynthesizer_ = std::make_unique<quillet::ControllerHandSynthesizer>();
    // Recorded only after success, so a failed attempt leaves the type at 0 and can be repeated.
    options_.bodyTrackingType = type;
    options_.autoCalibration = options.autoCalibration;
    flags_ |= kTrackingActive;
  }
  if (options.coordinateSystem != options_.coordinateSystem) {
    options_.coordinateSystem = options.coordinateSystem;
    // Stored input is converted only when a request uses it, so records given in the old system
    // would be misread. They count as not fed until new ones arrive.
    flags_ &= static_cast<uint8_t>(~(kThreePointFed | kHandTrackingFed));
  }
  return kStatusSuccess;
}

kyxBodyStatus KYXBodyTrackingContext::getConfig(kyxBodyOptions& out) const {
  out = options_;
  // options_ keeps the type during a pause so that reconfigure can recognise a resume; the caller
  // sees 0.
  if (!(flags_ & kTrackingActive)) out.bodyTrackingType = 0;
  return kStatusSuccess;
}

// An inactive controller loses only its active mark. Its last transform and state stay, and the
// lost-controller mode goes on using them.
void KYXBodyTrackingContext::storeThreePointInput(const kyxBodyThreePointInput& input) {
  threePoint_.head = input.head;
  threePoint_.headValid = input.headValid;
  kyxBodyTransform kyxBodyThreePointInput::*controllers[2] = {&kyxBodyThreePointInput::leftController,
                                                                     &kyxBodyThreePointInput::rightController};
  kyxBodyControllerState kyxBodyThreePointInput::*states[2] = {&kyxBodyThreePointInput::leftState,
                                                               &kyxBodyThreePointInput::rightState};
  for (int side = 0; side < 2; ++side) {
    if ((input.*states[side]).active) {
      threePoint_.*controllers[side] = input.*controllers[side];
      threePoint_.*states[side] = input.*states[side];
    } else {
      (threePoint_.*states[side]).active = 0;
    }
  }
  flags_ |= kThreePointFed;
}

// The presence marks and the head are taken over every time; the wrist and finger data only under
// the condition in the loop.
void KYXBodyTrackingContext::storeHandTrackingInput(const kyxBodyHandTrackingInput& input) {
  handTracking_.head = input.head;
  handTracking_.headValid = input.headValid;
  handTracking_.leftHandPresent = input.leftHandPresent;
  handTracking_.rightHandPresent = input.rightHandPresent;
  handTracking_.leftJointsPresent = input.leftJointsPresent;
  handTracking_.rightJointsPresent = input.rightJointsPresent;
  const uint8_t present[2] = {input.leftHandPresent, input.rightHandPresent};
  const uint8_t joints[2] = {input.leftJointsPresent, input.rightJointsPresent};
  const kyxBodyTransform* wrists[2] = {&input.leftWrist, &input.rightWrist};
  kyxBodyTransform* storedWrists[2] = {&handTracking_.leftWrist, &handTracking_.rightWrist};
  const float(*rotations[2])[4] = {input.leftJoints, input.rightJoints};
  float(*storedRotations[2])[4] = {handTracking_.leftJoints, handTracking_.rightJoints};
  for (int side = 0; side < 2; ++side) {
    // A wrist that comes without finger joints is stored only when synthetic poses are on. A
    // skipped side keeps its last wrist and rotations.
    if (!present[side] || !(joints[side] || syntheticPoseEnabled)) continue;
    *storedWrists[side] = *wrists[side];
    if (joints[side]) std::memcpy(storedRotations[side], rotations[side], sizeof(float) * 4 * kHandJointCount);
  }
  handTracking_.handScale = input.handScale;
  flags_ |= kHandTrackingFed;
}

// Side 0 is left. The fed flag is needed as well, because a change of coordinate system clears it
// but leaves the old state in place.
bool KYXBodyTrackingContext::controllerActive(int side) const {
  return (flags_ & kThreePointFed) && (side == 0 ? threePoint_.leftState.active : threePoint_.rightState.active);
}

bool KYXBodyTrackingContext::handPresent(int side) const {
  return (flags_ & kHandTrackingFed) && (side == 0 ? handTracking_.leftHandPresent : handTracking_.rightHandPresent);
}

// One valid head is enough, from either kind of input.
bool KYXBodyTrackingContext::headValid() const {
  return ((flags_ & kThreePointFed) && threePoint_.headValid) || ((flags_ & kHandTrackingFed) && handTracking_.headValid);
}

// Hands win over controllers. When both are gone, the mode becomes the lost form of the previous
// one and stays there: after kControllers the first request gives kControllersLost, and the next
// one finds that as its previous mode and returns it unchanged.
InputMode KYXBodyTrackingContext::computeInputMode() const {
  if (!(flags_ & (kThreePointFed | kHandTrackingFed))) return kNoInput;
  if (handPresent(0) || handPresent(1)) return kHands;
  if (controllerActive(0) || controllerActive(1)) return kControllers;
  if (previousInputMode_ == kControllers) return kControllersLost;
  if (previousInputMode_ == kHands) return kHandsLost;
  return previousInputMode_;
}

int32_t KYXBodyTrackingContext::handState(int side) const {
  // The mark left by the hand synthesis outranks the fed input. Below it, a hand without finger
  // joints does not count as hand tracking and falls through to the controller test.
  if (handFlags_[2 + side]) return kyxBodyHandState_NotTracked;
  const uint8_t joints = side == 0 ? handTracking_.leftJointsPresent : handTracking_.rightJointsPresent;
  if (handPresent(side) && joints) return kyxBodyHandState_HandTracking;
  if (controllerActive(side)) return kyxBodyHandState_Controller;
  return kyxBodyHandState_NotTracked;
}

// Sends the offsets only on a change into live controllers or hands; the lost modes keep those of
// the input they came from. It compares with previousInputMode_, so a caller may update that only
// afterwards.
kyxBodyStatus KYXBodyTrackingContext::handOffsetsOver(InputMode mode) {
  if (mode == previousInputMode_ || !tracker_) return kStatusSuccess;
  if (mode != kControllers && mode != kHands) return kStatusSuccess;
  const TrackingSpaceTransform* offsets = mode == kControllers ? controllerOffsets_ : wristOffsets_;
  tracker_->setOffset(1, offsets[0]);
  const int32_t right = tracker_->setOffset(2, offsets[1]);
  tracker_->setHandsMode(mode == kHands);
  return right == KYXBodyTracking::kResultOk ? kStatusSuccess : kStatusFailed;
}

// Picks the source by mode and converts it to the tracker's space. Status 2 marks a usable hand
// and 0 a missing one. Without any mode the input stays zeroed, which is accepted only when
// synthetic poses are on.
kyxBodyStatus KYXBodyTrackingContext::buildTrackerInput(InputMode mode, KYXBodyTracking::ThreePointInput& input) {
  std::memset(&input, 0, sizeof input);
  const int32_t system = options_.coordinateSystem;
  if (mode == kControllers || mode == kControllersLost) {
    input.head = toTrackerInput(threePoint_.head, system);
    input.leftHand = toTrackerInput(threePoint_.leftController, system);
    input.rightHand = toTrackerInput(threePoint_.rightController, system);
    input.leftHand.status = threePoint_.leftState.active ? 2 : 0;
    input.rightHand.status = threePoint_.rightState.active ? 2 : 0;
  } else if (mode == kHands || mode == kHandsLost) {
    input.head = toTrackerInput(handTracking_.head, system);
    input.leftHand = toTrackerInput(handTracking_.leftWrist, system);
    input.rightHand = toTrackerInput(handTracking_.rightWrist, system);
    // A wrist alone is not enough here; the finger joints must be present too.
    input.leftHand.status = handTracking_.leftHandPresent && handTracking_.leftJointsPresent ? 2 : 0;
    input.rightHand.status = handTracking_.rightHandPresent && handTracking_.rightJointsPresent ? 2 : 0;
  } else if (!syntheticPoseEnabled) {
    return kStatusInvalidParameter;
  }
  return kStatusSuccess;
}

// Returns seconds, so a gap of 16000000 ns gives 0.016. It also stamps the time, so call it once
// per request: a second call would measure almost nothing.
float KYXBodyTrackingContext::elapsedSinceLastRequest(int64_t now) {
  // The first request has no previous one to measure from.
  const float elapsed = lastRequestTime_ == 0 ? 0.0f : static_cast<float>(now - lastRequestTime_) * 1e-9f;
  lastRequestTime_ = now;
  return elapsed;
}

// Advances the hand synthesis by one step and puts its wrists into the tracker input. It must
// follow buildTrackerInput, because a valid head is kept from there and only an invalid one is
// replaced.
kyxBodyStatus KYXBodyTrackingContext::quilletStep(InputMode mode, float elapsed, KYXBodyTracking::ThreePointInput& input) {
  const int32_t system = options_.coordinateSystem;
  // trackerState_ holds the tracker's calibration count as last read by a request, and serves as
  // the skeleton's version: the skeleton is handed over again only when the two counts differ.
  if (quillet_->getSkeletonChangeCount() != static_cast<uint64_t>(trackerState_)) {
    kyxBodySkeleton skeleton;
    if (getSkeleton(skeleton) != kStatusSuccess) return kStatusFailed;
    quillet_->SetSkeleton(skeleton, static_cast<uint64_t>(trackerState_),
                          convertTransform(rootOffset_, system, kFromInternal), system);
  }
  const QuilletSyntheticPoseConfig& config = quillet_->getConfig();
  // A positive fixed step replaces the measured time; 0 or less keeps it.
  if (config.fixedTimeStep > 0.0f) elapsed = config.fixedTimeStep;
  bool fedHeadValid;
  if (mode == kHands || mode == kHandsLost) {
    quillet_->updateFromHandInput(handTracking_, system, elapsed);
    // Writes the rotations of both hands in one run starting at orientation 16. Fewer than the
    // full number counts as a failure.
    if (config.handRotationsEnabled &&
        quillet_->getHandJointRotations({v1_.orientations[16], 2 * kHandJointCount, sizeof v1_.orientations[16]},
                                        system) != 2 * kHandJointCount) {
      return kStatusFailed;
    }
    fedHeadValid = handTracking_.headValid != 0;
  } else if (mode == kControllers || mode == kControllersLost) {
    quillet_->updateFromControllerInput(threePoint_, system, elapsed);
    fedHeadValid = threePoint_.headValid != 0;
  } else {
    // With no input mode the synthesis does not advance and the tracker input stays as it was
    // built.
    return kStatusSuccess;
  }
  kyxBodyTransform pose;
  quillet_->getWristPose(pose, 0, system);
  input.leftHand = toTrackerInput(pose, system);
  quillet_->getWristPose(pose, 1, system);
  input.rightHand = toTrackerInput(pose, system);
  if (!fedHeadValid) {
    quillet_->getHeadPose(pose, system);
    input.head = toTrackerInput(pose, system);
  }
  if (config.handFlagsEnabled) {
    const QuilletHandFlags flags = quillet_->getHandFlags(kTrackedWeight, kSyntheticWeight);
    // Kept beyond this step: handState and the tracked marks of getPose read these flags later in
    // the request.
    std::memcpy(handFlags_, &flags, sizeof handFlags_);
    syntheticInputWeight_ = flags.weight;
    // Status 1 tells the tracker that the hand was synthesized, 2 that it was measured.
    input.leftHand.status = flags.synthetic[0] ? 1 : 2;
    input.rightHand.status = flags.synthetic[1] ? 1 : 2;
  } else {
    // With the flags disabled no hand is hidden and both count as measured, but the tracker gets
    // the lower fixed weight.
    std::memset(handFlags_, 0, sizeof handFlags_);
    syntheticInputWeight_ = kSyntheticWeight;
    input.leftHand.status = input.rightHand.status = 2;
  }
  // Set before the update that follows in the same request, so the weight matches the hands it
  // belongs to.
  tracker_->setInferredHandConfidence(syntheticInputWeight_);
  return kStatusSuccess;
}

void KYXBodyTrackingContext::writeControllerHandOrientations() {
  quillet::HandPose hands[2];
  handSynthesizer_->synthesize(threePoint_.leftState, threePoint_.rightState, hands);
  for (int side = 0; side < 2; ++side) {
    // Hand joints are numbered from 1 here, so entry 0 of the synthesized hand is left out.
    for (int n = 1; n <= kHandJointCount; ++n) {
      const kyxBodyTransform& local = hands[side][static_cast<size_t>(n)];
      const kyxBodyTransform converted = convertHandTransform(local.position, local.orientation, options_.coordinateSystem);
      // Only the rotation is kept, because the V1 cache holds no finger positions.
      std::memcpy(v1_.orientations[handJointIndex(kV1Hands, side, n)], converted.orientation, sizeof(float) * 4);
    }
  }
}

// Answers the V1 record. Every error returns before out is touched; after that out is filled from
// the cache, whether or not this request solved anything.
kyxBodyStatus KYXBodyTrackingContext::getPose(kyxBodyPose& out) {
  if (!(flags_ & kTrackingActive)) return kStatusNotInitialized;
  if (!tracker_) return kStatusNotInitialized;
  const int64_t start = nowNs();
  const InputMode mode = computeInputMode();
  inputMode_ = mode;
  const float elapsed = elapsedSinceLastRequest(start);
  if ((!headValid() || mode == kNoInput) && !syntheticPoseEnabled) {
    // previousInputMode_ stays as it is on this path, so a change of input while the head was
    // missing still sends its offsets when solving resumes.
    v1Status_[0] = v1Status_[1] = v1Status_[2] = 0;
  } else {
    KYXBodyTracking::ThreePointInput input;
    if (handOffsetsOver(mode) != kStatusSuccess || buildTrackerInput(mode, input) != kStatusSuccess) {
      return kStatusInvalidParameter;
    }
    if (mode == kHands || (syntheticPoseEnabled && mode == kHandsLost)) {
      // Comes before quilletStep, which may write its own rotations over the fed ones.
      std::memcpy(v1_.orientations[16], handTracking_.leftJoints, sizeof handTracking_.leftJoints);
      std::memcpy(v1_.orientations[33], handTracking_.rightJoints, sizeof handTracking_.rightJoints);
    }
    if (syntheticPoseEnabled &&
        timed(kQuilletLatency, [&] { return quilletStep(mode, elapsed, input); }) != kStatusSuccess) {
      return kStatusInvalidParameter;
    }
    // With the hand synthesis a hand is tracked unless it hides it; without, when its input is.
    const bool leftTracked = syntheticPoseEnabled ? !handFlags_[2] : input.leftHand.status == 2;
    const bool rightTracked = syntheticPoseEnabled ? !handFlags_[3] : input.rightHand.status == 2;
    const int32_t result = static_cast<int32_t>(timed(kTrackerLatency, [&] {
      return tracker_->update(output_, extendedInput_, input, true, KYXBodyTracking::kIdentityTransform);
    }));
    // kResultUpdateFailed is treated as one lost frame: the request succeeds with poseValid 0 and
    // the last pose. Any other failure ends the request.
    if (result != KYXBodyTracking::kResultOk && result != KYXBodyTracking::kResultUpdateFailed) {
      return kStatusTrackerUpdateFailed;
    }
    const bool valid = result == KYXBodyTracking::kResultOk;
    v1Status_[0] = leftTracked;
    v1Status_[1] = rightTracked;
    v1Status_[2] = valid;
    if (valid) {
      // The detector sees only input that led to a solved pose.
      if (!timed(kModalityLatency, [&] { return detector_->update(input); })) return kStatusTrackerUpdateFailed;
      // Has to precede writeV1Orientations, which would otherwise record the arms as they were
      // before the turn. The wrists taken below are not among the turned joints.
      if (quorvexMode) aimQuorvexArms(output_);
      const int32_t system = options_.coordinateSystem;
      const auto& j = output_.joints;
      v1_.root = fromTrackerJoint(j[0].position, j[0].orientation, system);
      v1_.leftWrist = fromTrackerJoint(j[13].position, j[13].orientation, system);
      v1_.rightWrist = fromTrackerJoint(j[19].position, j[19].orientation, system);
      // Both points are converted before the subtraction, so the offset is in the host's
      // coordinate system.
      const Vec3 hips = positionOf(fromTrackerJoint(j[1].position, j[1].orientation, system)) - positionOf(v1_.root);
      v1_.hipsOffset[0] = hips.x;
      v1_.hipsOffset[1] = hips.y;
      v1_.hipsOffset[2] = hips.z;
      writeV1Orientations(j, system, v1_.orientations);
      // A calibration that happened during this update shows up here, and the next quilletStep
      // then hands over the new skeleton.
      trackerState_ = tracker_->getCalibrationCount();
    }
    // Fingers are synthesized from live controllers only, not again once the controllers are lost.
    if (mode == kControllers) writeControllerHandOrientations();
    previousInputMode_ = mode;
  }
  out.root = v1_.root;
  out.leftWrist = v1_.leftWrist;
  out.rightWrist = v1_.rightWrist;
  std::memcpy(out.hipsOffset, v1_.hipsOffset, sizeof out.hipsOffset);
  std::memcpy(out.orientations, v1_.orientations, sizeof out.orientations);
  out.trackerState = trackerState_;
  out.leftHandTracked = v1Status_[0];
  out.rightHandTracked = v1Status_[1];
  out.poseValid = v1Status_[2];
  out.reserved = 0;
  out.leftHandState = handState(0);
  out.rightHandState = handState(1);
  countRequest(start);
  return kStatusSuccess;
}

// Gives the local transforms of one hand's joints, from 1 up. In the controller modes they come
// from the synthesized hand; otherwise rest positions, scaled by the hand scale, are joined with
// the fed rotations. synthesized is read only in the controller modes.
HandLocals KYXBodyTrackingContext::handLocals(InputMode mode, int side, const quillet::HandPose* synthesized) const {
  HandLocals locals;
  const int32_t system = options_.coordinateSystem;
  const float(*rotations)[4] = side == 0 ? handTracking_.leftJoints : handTracking_.rightJoints;
  for (int n = 1; n <= kHandJointCount; ++n) {
    if (mode == kControllers || mode == kControllersLost) {
      const kyxBodyTransform& local = synthesized[side][static_cast<size_t>(n)];
      locals[static_cast<size_t>(n)] = convertHandTransform(local.position, local.orientation, system);
    } else {
      kyxBodyTransform local = handRestLocal(side, n, system, handTracking_.handScale);
      // The fed rotations count from 0 and the joints from 1.
      std::memcpy(local.orientation, rotations[n - 1], sizeof local.orientation);
      locals[static_cast<size_t>(n)] = local;
    }
  }
  return locals;
}

// Common to the V2 and full-body requests; the numbering says how many body joints to take and
// where the hands go. Unlike getPose it can leave out partly filled when it fails.
template <typename Record>
kyxBodyStatus KYXBodyTrackingContext::requestV2(Record& out, float elapsed, const V2Numbering& numbering) {
  if (!tracker_) return kStatusNotInitialized;
  kyxBodyTransform* cache = numbering.bodyJoints == kBodyJointCount ? fullBodyCache_.data() : v2Cache_.data();
  // These values stand when the solve is skipped or fails.
  out.poseValid = 0;
  out.trackerQuality = 0.0f;
  out.trackerCategory = 3;
  const int64_t start = nowNs();
  const InputMode mode = computeInputMode();
  inputMode_ = mode;
  bool solve = mode != kNoInput;
  out.poseValid = solve && headValid();
  // Without synthetic poses a valid head is required. With them any input mode is enough to solve,
  // yet poseValid still reports whether a valid head was fed.
  if (!syntheticPoseEnabled) solve = out.poseValid;
  if (solve) {
    if (handOffsetsOver(mode) != kStatusSuccess) return kStatusFailed;
    KYXBodyTracking::ThreePointInput input;
    if (buildTrackerInput(mode, input) != kStatusSuccess) return kStatusInvalidParameter;
    if (syntheticPoseEnabled &&
        timed(kQuilletLatency, [&] { return quilletStep(mode, elapsed, input); }) != kStatusSuccess) {
      return kStatusInvalidParameter;
    }
    const int32_t result = static_cast<int32_t>(timed(kTrackerLatency, [&] {
      return tracker_->update(output_, extendedInput_, input, true, KYXBodyTracking::kIdentityTransform);
    }));
    if (result == KYXBodyTracking::kResultOk) {
      // A copy, because the root is changed below and output_ should keep what the tracker wrote.
      KYXBodyTracking::OutputJoint joints[kBodyJointCount];
      std::memcpy(joints, output_.joints, sizeof joints);
      // Lays the root flat on the ground: no height and no rotation, just x and z. A root at (0.3,
      // 0.1, 2.0) becomes (0.3, 0.0, 2.0), still in the tracker's space.
      joints[0].position[1] = 0.0f;
      joints[0].orientation[0] = joints[0].orientation[1] = joints[0].orientation[2] = 0.0f;
      joints[0].orientation[3] = 1.0f;
      out.trackerQuality = output_.confidence;
      out.trackerCategory = output_.cause;
      for (int k = 0; k < numbering.bodyJoints; ++k) {
        cache[k] = fromTrackerJoint(joints[k].position, joints[k].orientation, options_.coordinateSystem);
      }
    } else {
      // After a lost frame the body joints stay at their last solved place, while the hands below
      // are still brought up to date.
      out.poseValid = 0;
      if (result != KYXBodyTracking::kResultUpdateFailed) return kStatusTrackerUpdateFailed;
    }
    if (mode != kNoInput) {
      quillet::HandPose synthesized[2];
      if (mode == kControllers || mode == kControllersLost) {
        handSynthesizer_->synthesize(threePoint_.leftState, threePoint_.rightState, synthesized);
      }
      // Comes after the body joints, because the hands are composed into the same cache.
      for (int side = 0; side < 2; ++side) composeHandJoints(cache, numbering.hands, side, handLocals(mode, side, synthesized));
    }
  }
  previousInputMode_ = mode;
  // The record's size sets the length, so the chosen cache must hold at least as many joints as
  // the record.
  std::memcpy(out.joints, cache, sizeof out.joints);
  out.leftHandState = handState(0);
  out.rightHandState = handState(1);
  trackerState_ = tracker_->getCalibrationCount();
  out.trackerState = trackerState_;
  countRequest(start);
  return kStatusSuccess;
}

// The elapsed time reaches only the hand synthesis; the tracker update is not given it.
kyxBodyStatus KYXBodyTrackingContext::getPoseV2Ext(kyxBodyPoseV2& out, float elapsedSeconds) {
  static constexpr V2Numbering kV2{kV2BodyJointCount, kV2Hands};
  return requestV2(out, elapsedSeconds, kV2);
}

kyxBodyStatus KYXBodyTrackingContext::getPoseV2(kyxBodyPoseV2& out) {
  return getPoseV2Ext(out, elapsedSinceLastRequest(nowNs()));
}

kyxBodyStatus KYXBodyTrackingContext::getPoseV3(kyxBodyPoseV3& out) {
  kyxBodyPoseV2 v2;
  const kyxBodyStatus status = getPoseV2(v2);
  // V3 is repacked from a temporary V2 record, so a failure leaves out untouched.
  if (status != kStatusSuccess) return status;
  out = repackPoseV3(v2);
  return kStatusSuccess;
}

kyxBodyStatus KYXBodyTrackingContext::getFullBodyPose(kyxBodyFullBodyPose& out) {
  static constexpr V2Numbering kFullBody{kBodyJointCount, kFullBodyHands};
  // The time stamp is shared with getPose and getPoseV2, so when a frame asks for several kinds of
  // pose, the later ones see only the time since the one before.
  return requestV2(out, elapsedSinceLastRequest(nowNs()), kFullBody);
}

// Reads the tracker's current calibration, so the answer can change after a calibration. It is not
// counted as a pose request and does not touch the caches.
template <typename Skeleton, typename Builder>
kyxBodyStatus KYXBodyTrackingContext::skeleton(Skeleton& out, Builder build) const {
  if (!tracker_) return kStatusNotInitialized;
  KYXBodyTracking::BodyCalibInfo info;
  tracker_->getBodyCalibInfo(info);
  build(info, options_.coordinateSystem, handTracking_.handScale, out);
  return kStatusSuccess;
}

kyxBodyStatus KYXBodyTrackingContext::getSkeleton(kyxBodySkeleton& out) const { return skeleton(out, buildSkeleton); }

kyxBodyStatus KYXBodyTrackingContext::getSkeletonV2(kyxBodySkeletonV2& out) const { return skeleton(out, buildSkeletonV2); }

kyxBodyStatus KYXBodyTrackingContext::getSkeletonV3(kyxBodySkeletonV3& out) const { return skeleton(out, buildSkeletonV3); }

kyxBodyStatus KYXBodyTrackingContext::getFullBodySkeleton(kyxBodyFullBodySkeleton& out) const {
  return skeleton(out, buildFullBodySkeleton);
}

// Measures the body from the input stored at this moment. previousInputMode_ is not updated, so
// the next request may send the same offsets once more.
kyxBodyStatus KYXBodyTrackingContext::calibrate() {
  if (!tracker_) return kStatusNotInitialized;
  if (!(flags_ & (kThreePointFed | kHandTrackingFed))) return kStatusInvalidParameter;
  const InputMode mode = computeInputMode();
  KYXBodyTracking::ThreePointInput input;
  if (handOffsetsOver(mode) != kStatusSuccess || buildTrackerInput(mode, input) != kStatusSuccess) {
    return kStatusInvalidParameter;
  }
  if (tracker_->calibrateBodyScale(input)) {
    emitContextCreated("body_calibrated", sessionId_, options_.lipSyncType, options_.bodyTrackingType,
                       options_.autoCalibration);
    return kStatusSuccess;
  }
  emitFailureEvent("body_calibrate_failed", 1);
  return kStatusFailed;
}

kyxBodyStatus KYXBodyTrackingContext::setCalibration(float heightMetres, float armSpanMetres) {
  if (!tracker_) return kStatusNotInitialized;
  // The tracker is given centimetres: 1.75 m goes in as 175.
  return tracker_->setCalibration(heightMetres * 100.0f, armSpanMetres * 100.0f) ? kStatusSuccess : kStatusFailed;
}

// Kind 0 goes straight to the tracker's slot 0. Kinds 1 and 2 are the left and right controller, 3
// and 4 the left and right wrist.
kyxBodyStatus KYXBodyTrackingContext::setOffset(int32_t kind, const kyxBodyTransform& transform) {
  if (kind < 0 || kind > 4) return kStatusInvalidParameter;
  if (!tracker_) return kStatusNotInitialized;
  const kyxBodyTransform internal = convertTransform(transform, options_.coordinateSystem, kToInternal);
  if (kind == 0) {
    return tracker_->setOffset(0, toTrackingSpace(internal)) == KYXBodyTracking::kResultOk ? kStatusSuccess : kStatusFailed;
  }
  // 0 is left and 1 is right: kind 3 gives 2 % 2 = 0, kind 4 gives 3 % 2 = 1.
  const int side = (kind - 1) % 2;
  const bool controller = kind <= 2;
  const TrackingSpaceTransform fixed = controller ? kControllerOffsets[side] : kWristOffset;
  TrackingSpaceTransform& stored = controller ? controllerOffsets_[side] : wristOffsets_[side];
  // Always starts from the fixed offset, so a second call replaces the first and does not add to
  // it.
  stored = toTrackingSpace(composeTransforms(fromTrackingSpace(fixed), internal));
  // When the other kind of input is in use the offset is only stored; handOffsetsOver sends it
  // when the mode next changes to this kind.
  if (inputMode_ != (controller ? kControllers : kHands)) return kStatusSuccess;
  return tracker_->setOffset(side + 1, stored) == KYXBodyTracking::kResultOk ? kStatusSuccess : kStatusFailed;
}

// Restarts the tracker alone; stored input, offsets and cached poses stay.
kyxBodyStatus KYXBodyTrackingContext::restartTracking() {
  if (!tracker_) return kStatusNotInitialized;
  return tracker_->restartTracking() == KYXBodyTracking::kResultOk ? kStatusSuccess : kStatusFailed;
}

kyxBodyStatus KYXBodyTrackingContext::enableHipLock() {
  if (!tracker_) return kStatusNotInitialized;
  return tracker_->enableHipLock() == KYXBodyTracking::kResultOk ? kStatusSuccess : kStatusFailed;
}

kyxBodyStatus KYXBodyTrackingContext::enableHipLockWithInput(const kyxBodyTransform& transform, uint64_t size) {
  // Tested before the tracker, so a wrong size answers 3 even when there is no tracker.
  if (size != sizeof(kyxBodyTransform)) return kStatusInvalidParameter;
  if (!tracker_) return kStatusNotInitialized;
  // The transform is read in the coordinate system of the options, like the fed input.
  const auto entry = toTrackerInput(transform, options_.coordinateSystem);
  return tracker_->enableHipLockWithInput(entry) == KYXBodyTracking::kResultOk ? kStatusSuccess : kStatusFailed;
}

kyxBodyStatus KYXBodyTrackingContext::disableHipLock() {
  if (!tracker_) return kStatusNotInitialized;
  return tracker_->disableHipLock() == KYXBodyTracking::kResultOk ? kStatusSuccess : kStatusFailed;
}

}  // namespace KYXBody
