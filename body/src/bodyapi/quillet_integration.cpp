/*
 * Runs the hand synthesis frame by frame: an update sets the head, then both hands in manager_,
 * and only then lets synthesis_ work on the finished frame, whose results the getters convert to
 * the caller's system. The hand-tracking route also stores finger rotations and fades those of
 * resting hands; the controller route leaves them as they were. Settings come from the
 * configuration and from the skeleton, and each side edits a copy of the current categorization
 * settings so that the other's values survive.
 */
#include "bodyapi/quillet_integration.h"

#include "bodyapi/coordinate_conversion.h"
#include "bodyapi/hand_rest_tables.h"
#include "quillet/quillet_log.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstring>

namespace KYXBody {

namespace {

using quillet::Pose;
using quillet::Quat;
using quillet::Vec3;

constexpr int kFirstFingerJoint = 2, kLastFingerJoint = 18, kFingerJointCount = 17;
// Indexed by joint number. Parents come before their children, so one ascending pass can compose
// the whole hand. Joints 2, 6, 9, 12 and 15 hang from joint 0 and start the five chains.
constexpr int kFingerJointParents[19] = {-1, 0, 0, 2, 3, 4, 0, 6, 7, 0, 9, 10, 0, 12, 13, 0, 15, 16, 17};
constexpr int kTipParents[5] = {5, 8, 11, 14, 18};
constexpr float kTipOffsets[5][3] = {{0.02459f, -0.001027f, 0.0006704f},
                                     {0.02236f, -0.001025f, 0.0002956f},
                                     {0.02496f, -0.001137f, 0.0003087f},
                                     {0.02433f, -0.001608f, 0.0002579f},
                                     {0.02192f, -0.001216f, -0.0002465f}};
// The rotations hidden hands' fingers fade to, joints 2-18, the same for both hands.
constexpr float kReferenceRotations[kFingerJointCount][4] = {
    {0.375386924f, -0.424584061f, 0.00777885597f, 0.8238644f},
    {0.260230243f, -0.0243309122f, -0.125678018f, 0.957023144f},
    {-0.08270365f, 0.0769616812f, 0.0840622261f, 0.990035653f},
    {0.0835057795f, -0.065015696f, 0.0582740679f, 0.992675126f},
    {0.0306830909f, 0.0188555885f, -0.0432814434f, 0.998413622f},
    {-0.025852412f, 0.00711605838f, -0.00329294149f, 0.999635041f},
    {-0.0160559993f, 0.0271487255f, 0.072033979f, 0.99690336f},
    {-0.00906632654f, 0.0514655896f, -0.051835753f, 0.997287452f},
    {-0.0112282373f, 0.00437887991f, 0.00197826419f, 0.999925435f},
    {-0.0343195423f, 0.00461183721f, 0.0930070132f, 0.995063126f},
    {-0.0531593673f, 0.12310341f, -0.0498134941f, 0.989716291f},
    {-0.0336325243f, 0.00278984942f, -0.00567602878f, 0.999414265f},
    {-0.00347745442f, -0.029179465f, 0.0250285398f, 0.999254763f},
    {-0.207035989f, 0.140342847f, -0.0183118004f, 0.968041658f},
    {0.0911130309f, -0.00407135673f, -0.02812922f, 0.99543488f},
    {-0.0376166515f, 0.0429376923f, 0.0132860467f, 0.998280942f},
    {0.000644760963f, -0.0491706692f, 0.024018826f, 0.99850136f},
};

constexpr int32_t kIntegrationSystem = 3;

Pose poseOf(const kyxBodyTransform& t) {
  Pose pose;
  std::memcpy(pose.rotation, t.orientation, sizeof pose.rotation);
  std::memcpy(pose.position, t.position, sizeof pose.position);
  return pose;
}

Pose rotationPose(const Quat& q) {
  Pose pose;
  for (int i = 0; i < 4; ++i) pose.rotation[i] = q[i];
  return pose;
}

// In other states feedHand leaves the derived slot as it last stood instead of giving it this
// frame's wrist.
bool usableInput(int32_t state) {
  return state == quillet::kLive || state == quillet::kReacquired || state == quillet::kUnclassified ||
         state == quillet::kSettledInput;
}

}  // namespace

// System 3 is copied straight over; other systems take two steps through the internal one. The
// scale is dropped, since poseOf takes only rotation and position.
quillet::Pose toQuilletPose(const kyxBodyTransform& transform, int32_t system) {
  if (system == kIntegrationSystem) return poseOf(transform);
  return poseOf(convertTransform(convertTransform(transform, system, kToInternal), kIntegrationSystem, kFromInternal));
}

kyxBodyTransform fromQuilletPose(const quillet::Pose& pose, int32_t system) {
  kyxBodyTransform t{};
  std::memcpy(t.position, pose.position, sizeof t.position);
  std::memcpy(t.orientation, pose.rotation, sizeof t.orientation);
  t.scale[0] = t.scale[1] = t.scale[2] = 1.0f;
  if (system == kIntegrationSystem) return t;
  kyxBodyTransform out = convertTransform(convertTransform(t, kIntegrationSystem, kToInternal), system, kFromInternal);
  out.scale[0] = out.scale[1] = out.scale[2] = 1.0f;
  return out;
}

// Identity rotations let getHandJointRotations answer usable quaternions before the first hand
// input, and ApplyConfig pushes the default settings onward.
KYXBodyQuilletIntegration::KYXBodyQuilletIntegration() {
  for (auto& hand : fingerRotations_)
    for (Quat& q : hand) q = {0.0f, 0.0f, 0.0f, 1.0f};
  ApplyConfig();
}

bool KYXBodyQuilletIntegration::setConfig(const QuilletSyntheticPoseConfig& config) {
  config_ = config;
  ApplyConfig();
  return true;
}

// Must run after each change to config_, because the manager, classifiers and animators are handed
// values here. The near and far factors are not passed on; getHandFlags reads them from config_
// directly.
void KYXBodyQuilletIntegration::ApplyConfig() {
  quillet::logMessage(4, __FILE__, "ApplyConfig()");
  quillet::InputFrameSettings settings;
  settings.reacquireCheckEnabled = config_.predictLostHands != 0;
  settings.extrapolationEnabled = config_.extrapolateLostHands != 0;
  settings.historyCapacity = config_.poseHistoryLength;
  settings.reacquireConsistencyThreshold = config_.predictionThreshold;
  settings.maxExtrapolationAge = config_.maxExtrapolationAge;
  settings.classificationEnabled = config_.filterControllerHands != 0;
  manager_.configure(settings);

  // Starts from the current settings and changes two of them, so the arm length and shoulder
  // offsets from SetSkeleton outlive a new configuration.
  quillet::CategorizationSettings measurements = synthesis_.categorization.settings();
  measurements.maxHandDistanceFactor = config_.reachScale;
  measurements.extendedTime = static_cast<double>(config_.measurementSetting);
  synthesis_.categorization.configure(measurements);

  const auto& filter = config_.controllerFilter;
  for (int hand = 0; hand < 2; ++hand) {
    quillet::HandMotionClassifier& classifier = manager_.classifier(hand);
    classifier.restOrientationHold = filter[0];
    classifier.longStillTime = filter[1];
    classifier.shortStillTime = filter[2];
    classifier.settleTime = filter[3];
    classifier.restOrientationTolerance = filter[4];
    quillet::QuilletHandPoseAnimator& animator = synthesis_.animators[hand];
    animator.durationToOtherSource = static_cast<double>(config_.handTimerDurationA);
    animator.durationToInputSource = static_cast<double>(config_.handTimerDurationB);
    animator.easing = 1;
  }
}

// Both update routes call this first. The reach in getHandFlags is a multiple of the arm length,
// so a length of 0 would leave no range between near and far. Once 1 m is stored the test above
// passes, and the message isn't logged every frame.
void KYXBodyQuilletIntegration::ensureArmLength() {
  quillet::CategorizationSettings measurements = synthesis_.categorization.settings();
  if (measurements.armLength > 0.0f) return;
  quillet::logMessage(5, __FILE__, "No arm length set; defaulting to 1m until a call to SetSkeleton is made.");
  measurements.armLength = 1.0f;
  synthesis_.categorization.configure(measurements);
}

void KYXBodyQuilletIntegration::buildHandSkeleton(int hand, const kyxBodyHandTrackingInput& input) {
  Pose* skeleton = handSkeletons_[hand];
  skeleton[0] = skeleton[1] = Pose{};
  const float(*rotations)[4] = hand == 0 ? input.leftJoints : input.rightJoints;
  const auto& reference = handRestTable(hand);
  for (int j = kFirstFingerJoint; j <= kLastFingerJoint; ++j) {
    // Two index shifts meet here: input rows start at joint 2 and the rest table counts one lower
    // than the joint. Joint 2 uses row 0 and entry 1, joint 18 uses row 16 and entry 17.
    const float* rotation = rotations[j - kFirstFingerJoint];
    const float* translation = reference[static_cast<size_t>(j - 1)].position;
    Pose local;
    local.position[0] = -translation[0] * input.handScale;
    local.position[1] = translation[1] * input.handScale;
    local.position[2] = translation[2] * input.handScale;
    local.rotation[0] = -rotation[0];
    local.rotation[1] = rotation[1];
    local.rotation[2] = -rotation[2];
    local.rotation[3] = rotation[3];
    skeleton[j] = quillet::composePoses(skeleton[kFingerJointParents[j]], local);
  }
  // The sign flips all three tip offsets between the hands: at scale 1 the first tip's x is
  // 0.02459 on the left and -0.02459 on the right.
  const float f = hand == 1 ? input.handScale : -input.handScale;
  for (int k = 0; k < 5; ++k) {
    Pose local;
    local.position[0] = -f * kTipOffsets[k][0];
    local.position[1] = f * kTipOffsets[k][1];
    local.position[2] = -f * kTipOffsets[k][2];
    skeleton[19 + k] = quillet::composePoses(skeleton[kTipParents[k]], local);
  }
}

// Order matters: the skeleton is built before updateHand is given it, and the record's state and
// wrist are this frame's only once updateHand has returned.
void KYXBodyQuilletIntegration::feedHand(int hand, const kyxBodyHandTrackingInput& input, int32_t system,
                                         float elapsed) {
  buildHandSkeleton(hand, input);
  const Pose wrist = toQuilletPose(hand == 0 ? input.leftWrist : input.rightWrist, system);
  const uint8_t jointsPresent = hand == 0 ? input.leftJointsPresent : input.rightJointsPresent;
  manager_.updateHand(hand, jointsPresent != 0, wrist, {handSkeletons_[hand], quillet::kFrameJointCount}, elapsed);
  const quillet::HandRecord& record = manager_.frame().hands[hand];
  if (usableInput(record.state)) synthesis_.setSlot(quillet::kDerivedSource, hand, true, record.wrist);
  if (config_.extrapolateLostHands) {
    // Starts as the record's wrist so that the rotation is filled, because lastKnownGoodPose is
    // handed just the position. When it answers false the slot is still set, with that false
    // passed along.
    Pose lastGood = record.wrist;
    const bool known = manager_.lastKnownGoodPose(hand, lastGood.position);
    synthesis_.setSlot(quillet::kLastGoodSource, hand, known, lastGood);
  }
  const float(*rotations)[4] = hand == 0 ? input.leftJoints : input.rightJoints;
  // Fresh input overwrites the stored rotations on each call, so a fade starts again from this
  // frame's fingers and its steps don't add up over frames.
  for (int j = kFirstFingerJoint; j <= kLastFingerJoint; ++j) {
    kyxBodyTransform local{};
    std::memcpy(local.orientation, rotations[j - kFirstFingerJoint], sizeof local.orientation);
    local.scale[0] = local.scale[1] = local.scale[2] = 1.0f;
    fingerRotations_[hand][j] = quillet::toQuat(toQuilletPose(local, system).rotation);
  }
}

void KYXBodyQuilletIntegration::updateFromHandInput(const kyxBodyHandTrackingInput& input, int32_t system,
                                                    float elapsed) {
  ensureArmLength();
  const uint32_t previous = manager_.frame().inputValid;
  manager_.setHeadInput(toQuilletPose(input.head, system), input.headValid != 0);
  feedHand(0, input, system, elapsed);
  feedHand(1, input, system, elapsed);
  const uint32_t current = manager_.frame().inputValid;
  if (current != previous) quillet::logMessage(4, __FILE__, "InputFrame.inputValid changed from %u to %u", previous, current);
  synthesis_.update(manager_.frame(), elapsed);
  // Follows synthesis_.update because the fade depends on the hand's source and the animator's
  // progress for this frame.
  if (config_.handRotationsEnabled) {
    fadeHandRotations(0);
    fadeHandRotations(1);
  }
}

// No finger joints arrive on this route, so fingerRotations_ keeps what the last hand-tracking
// update or the constructor left.
void KYXBodyQuilletIntegration::updateFromControllerInput(const kyxBodyThreePointInput& input, int32_t system,
                                                          float elapsed) {
  ensureArmLength();
  manager_.setHeadInput(toQuilletPose(input.head, system), input.headValid != 0);
  const kyxBodyTransform* controllers[2] = {&input.leftController, &input.rightController};
  const kyxBodyControllerState* states[2] = {&input.leftState, &input.rightState};
  for (int hand = 0; hand < 2; ++hand) {
    const kyxBodyControllerState& state = *states[hand];
    kyxBodyTransform controller = *controllers[hand];
    controller.scale[0] = controller.scale[1] = controller.scale[2] = 1.0f;
    // A controller counts only while the head is valid too, so losing the head invalidates both
    // hands at once.
    const bool valid = input.headValid != 0 && state.active != 0;
    // Either analog value strictly above 0.05 is a press: 0.06 counts, 0.05 doesn't. The hand is
    // closed only when both flags are set; one alone still reads as open.
    const bool pressed = state.analog0 > 0.05f || state.analog1 > 0.05f;
    const bool open = !(state.flag0 && state.flag1);
    manager_.updateHandClassified(hand, valid, pressed, open, toQuilletPose(controller, system), elapsed);
  }
  synthesis_.update(manager_.frame(), elapsed);
}

// Turns a resting hand's fingers toward the reference rotations by the animator's progress, and
// all the way once the blend has ended. Hands with another source keep their input rotations.
void KYXBodyQuilletIntegration::fadeHandRotations(int hand) {
  if (synthesis_.categorization.source(hand) != quillet::kRestSource) return;
  const quillet::QuilletHandPoseAnimator& animator = synthesis_.animators[hand];
  const float g = animator.animating ? static_cast<float>(animator.progress) : 1.0f;
  for (int j = kFirstFingerJoint; j <= kLastFingerJoint; ++j) {
    const kyxBodyTransform reference =
        convertHandTransform(kyxBodyTransform{}.position, kReferenceRotations[j - kFirstFingerJoint], 0);
    const Quat r = quillet::normalized(quillet::toQuat(toQuilletPose(reference, 0).rotation));
    Quat& stored = fingerRotations_[hand][j];
    stored = quillet::normalized(stored);
    // The rotation that carries stored onto r: d times stored gives r, which is why step is
    // multiplied on the left below. Both are normalized first because the conjugate is the inverse
    // only at unit length.
    const Quat d = quillet::multiply(r, quillet::conjugate(stored));
    const float vectorLength = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    Vec3 omega{0.0f, 0.0f, 0.0f};
    // Equal rotations leave no axis to divide by; omega then stays zero and the step becomes the
    // identity.
    if (vectorLength > 0.0f) {
      // Gives half the turn, from 0 to pi. A negative d[3] means the long way round, so pi is
      // subtracted: a turn of 270 degrees has the half-angle 135, which becomes -45 and so a turn
      // of -90. With g at 0.5 the step is -45 degrees.
      float angle = std::atan2(vectorLength, d[3]);
      if (d[3] < 0.0f) angle -= std::numbers::pi_v<float>;
      for (int i = 0; i < 3; ++i) omega[i] = d[i] * (2.0f * angle / vectorLength) * g;
    }
    const float omegaLength = std::sqrt(omega[0] * omega[0] + omega[1] * omega[1] + omega[2] * omega[2]);
    const Quat step = omegaLength > 0.0f ? quillet::axisAngleQuaternion(omega, omegaLength) : Quat{0.0f, 0.0f, 0.0f, 1.0f};
    stored = quillet::multiply(step, stored);
  }
}

void KYXBodyQuilletIntegration::getHeadPose(kyxBodyTransform& out, int32_t system) const {
  out = fromQuilletPose(manager_.frame().head, system);
}

// Answers the animator's output rather than the tracked wrist, so a blend shows up here. The mask
// keeps the index within the two hands: 2 reads as 0, 3 as 1.
void KYXBodyQuilletIntegration::getWristPose(kyxBodyTransform& out, int hand, int32_t system) const {
  out = fromQuilletPose(synthesis_.animators[hand & 1].output, system);
}

bool KYXBodyQuilletIntegration::isHandSynthetic(int hand) const {
  hand &= 1;
  return synthesis_.animators[hand].animating || synthesis_.categorization.source(hand) != quillet::kLiveSource ||
         synthesis_.handStates[hand] != quillet::kHasTracking;
}

bool KYXBodyQuilletIntegration::isHandHidden(int hand) const {
  hand &= 1;
  return synthesis_.animators[hand].animating || synthesis_.categorization.source(hand) == quillet::kRestSource;
}

// The weight moves from nearWeight to farWeight with the distance of the farther synthetic hand.
// It starts at farWeight and stays there when hi isn't above lo, which also keeps the division
// from meeting zero.
QuilletHandFlags KYXBodyQuilletIntegration::getHandFlags(float nearWeight, float farWeight) const {
  QuilletHandFlags flags{{isHandSynthetic(0), isHandSynthetic(1)}, {isHandHidden(0), isHandHidden(1)}, farWeight};
  const quillet::CategorizationSettings& measurements = synthesis_.categorization.settings();
  const float reach = config_.reachScale * measurements.armLength;
  // Either of bits 1 and 2 selects the hand factors, otherwise the controller factors apply. With
  // the default reachScale of 2.5 and an arm of 0.6, hands give lo 0.6 and hi 0.9. A distance of
  // 0.75 then makes t 0.5, so weights of 0.2 and 1.0 yield 0.6.
  const bool handTracked = (manager_.frame().inputValid & 0x6u) != 0;
  const float lo = reach * (handTracked ? config_.handNearFactor : config_.controllerNearFactor);
  const float hi = reach * (handTracked ? config_.handFarFactor : config_.controllerFarFactor);
  if (hi > lo) {
    // A hand that isn't synthetic counts as distance 0 and can't raise t.
    const float left = flags.synthetic[0] ? synthesis_.categorization.handDistance(0) : 0.0f;
    const float right = flags.synthetic[1] ? synthesis_.categorization.handDistance(1) : 0.0f;
    const float t = std::clamp((std::max(left, right) - lo) / (hi - lo), 0.0f, 1.0f);
    flags.weight = nearWeight + t * (farWeight - nearWeight);
  }
  return flags;
}

void KYXBodyQuilletIntegration::SetSkeleton(const kyxBodySkeleton& skeleton, uint64_t changeCount,
                                            const kyxBodyTransform& rootOffset, int32_t system) {
  quillet::logMessage(4, __FILE__, "SetSkeleton(changeCount=%u)", static_cast<unsigned>(changeCount));
  changeCount_ = changeCount;
  Pose world[16];
  for (int k = 0; k < 16; ++k) {
    const kyxBodySkeletonJoint& joint = skeleton.joints[k];
    const Pose own = poseOf(joint.transform);
    // Transforms are read as local to the parent and composed in index order. A parent at the same
    // or a higher index has no world pose yet, so such a joint is composed onto a default pose
    // instead.
    world[k] = joint.parent < 0 ? own
               : joint.parent < k ? quillet::composePoses(world[joint.parent], own)
                                  : quillet::composePoses(Pose{}, own);
  }
  const auto at = [&](int k) { return quillet::toVec3(world[k].position); };
  float armLength = quillet::distance(at(9), at(10)) + quillet::distance(at(10), at(11));
  // Systems 0 and 2 are scaled down by 100 to metres: segments of 28 and 25 give 0.53.
  if (system == 0 || system == 2) armLength /= 100.0f;
  const Pose reference = quillet::composePoses(world[7], poseOf(rootOffset));
  quillet::CategorizationSettings measurements = synthesis_.categorization.settings();
  // A change of at most 0.01 keeps the old arm length and shoulder offsets, so 0.53 followed by
  // 0.535 updates nothing but the change count.
  if (std::fabs(armLength - measurements.armLength) <= 0.01f) return;
  // These point into the local copy, so new offsets take effect only with the configure call at
  // the end.
  float* points[2] = {measurements.shoulderOffsetLeft, measurements.shoulderOffsetRight};
  const int joints[2] = {9, 13};
  for (int side = 0; side < 2; ++side) {
    kyxBodyTransform offset{};
    for (int i = 0; i < 3; ++i) offset.position[i] = world[joints[side]].position[i] - reference.position[i];
    offset.orientation[3] = 1.0f;
    offset.scale[0] = offset.scale[1] = offset.scale[2] = 1.0f;
    std::memcpy(points[side], toQuilletPose(offset, system).position, sizeof(float) * 3);
  }
  measurements.armLength = armLength;
  synthesis_.categorization.configure(measurements);
}

size_t KYXBodyQuilletIntegration::getHandJointRotations(const StridedRotations& out, int32_t system) const {
  if (out.count != 2 * kFingerJointCount) return 0;
  // The stride is in bytes, so the cursor is too, and rotations may sit inside larger elements. It
  // runs on across the hands, which puts the right hand's joint 2 in slot 17.
  auto* cursor = reinterpret_cast<unsigned char*>(out.first);
  for (int hand = 0; hand < 2; ++hand) {
    for (int j = kFirstFingerJoint; j <= kLastFingerJoint; ++j, cursor += out.stride) {
      const kyxBodyTransform converted = fromQuilletPose(rotationPose(fingerRotations_[hand][j]), system);
      std::memcpy(cursor, converted.orientation, sizeof converted.orientation);
    }
  }
  return out.count;
}

}  // namespace KYXBody
