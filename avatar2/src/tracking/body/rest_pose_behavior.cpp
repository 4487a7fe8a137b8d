/*
 * Keeps both hands posed when tracking drops out, by moving them to a rest pose around the head
 * and back to the input when it returns. Each update takes the head from the headset or estimates
 * it, then runs one state machine per hand through Active, ActiveToRest, Rest and RestToActive.
 * The states read the host's records, move the hand's output towards a target and write it back as
 * if it were tracked. They ask for transitions through queued events, which are dispatched after
 * both hands have run. The level head rotation is shared by the two hands.
 */
#include "tracking/body/rest_pose_behavior.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "core/profiling/source_log.h"

namespace tracking {
namespace {

// In head space: 17.5 cm down and 6.75 cm back, since -Z is forward. The head's full rotation
// applies to this part of the rest position only.
constexpr glm::vec3 kNeckOffset{0.0f, -0.175f, 0.0675f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Time over which a movement gains full speed after its state is entered.
constexpr float kRampSeconds = 0.3f;
constexpr float kMaxSpeed = 2.5f;          // metres per second
constexpr float kMaxAngularSpeed = 9.42f;  // radians per second
// A movement that has lasted this long counts as arrived, even if its target keeps moving away.
constexpr float kAtTargetSeconds = 5.0f;

// Stored as x, y, z, w and used for both hands.
constexpr float kDefaultBones[RestPoseBehavior::kBones][4] = {
    {-0.3947149f, -0.3668506f, -0.00936296f, -0.8423379f}, {0.2609152f, 0.0153293f, 0.1586542f, 0.9521119f},
    {-0.09571195f, -0.06001859f, 0.1037961f, 0.9881616f},  {0.09425129f, 0.04813508f, 0.12962f, 0.9858998f},
    {-0.04063525f, 0.1115057f, -0.1501945f, -0.9815074f},  {-0.0266065f, -0.00332778f, 0.1468881f, 0.9887896f},
    {-0.01979008f, -0.02456001f, 0.07195029f, 0.9969094f}, {0.01195018f, 0.06743739f, -0.2291903f, -0.9709692f},
    {-0.0118818f, -0.00201834f, 0.200232f, 0.9796745f},    {-0.0345431f, 0.00242224f, 0.1101001f, 0.9933172f},
    {0.05444496f, 0.02950148f, -0.2155059f, -0.9745372f},  {-0.03349726f, 0.00410613f, 0.2087443f, 0.9773878f},
    {0.00252761f, 0.02927696f, 0.1786486f, 0.983474f},     {0.1178381f, 0.1216238f, -0.02593538f, -0.9852153f},
    {-0.07584391f, 0.04749496f, 0.224163f, 0.9704344f},    {-0.04522455f, -0.03483368f, 0.1804313f, 0.9819297f},
    {0.01016197f, 0.04811361f, 0.1699446f, 0.984226f}};

// The glm constructor takes w first, while the host's struct has it last; the order of these
// arguments matters.
glm::quat fromHost(const kyxAvatar2Quatf& q) { return glm::quat(q.w, q.x, q.y, q.z); }
kyxAvatar2Quatf toHost(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 fromHost(const kyxAvatar2Vector3f& v) { return {v.x, v.y, v.z}; }
kyxAvatar2Vector3f toHost(const glm::vec3& v) { return {v.x, v.y, v.z}; }

kyxAvatar2Transform hostTransform(const glm::vec3& position, const glm::quat& rotation) {
  return {toHost(position), toHost(rotation), {1.0f, 1.0f, 1.0f}};
}

// The other rotation on the same hemisphere as from.
glm::quat nearest(const glm::quat& from, const glm::quat& to) { return glm::dot(from, to) < 0.0f ? -to : to; }

// Measured the short way round, so that q and -q, which are the same rotation, are 0 apart.
float angleBetween(const glm::quat& a, const glm::quat& b) { return glm::angle(glm::conjugate(a) * nearest(a, b)); }

// At most dt x the angular speed limit (scaled by ramp) of the turn from from to to.
glm::quat step(const glm::quat& from, const glm::quat& to, float dt, float ramp) {
  // The turn in from's own frame: from * delta gives to. Callers therefore multiply the result of
  // step on the right.
  const glm::quat delta = glm::conjugate(from) * nearest(from, to);
  const float angle = glm::angle(delta);
  // Close enough to need no turn. This is below the 0.001 tolerance of isAtTarget, so stopping
  // here does not prevent arrival.
  if (angle <= 0.0005f) return glm::quat(1, 0, 0, 0);
  const float sine2 = 1.0f - delta.w * delta.w;
  // The vector part of a unit quaternion has the length of the half angle's sine; the fallback
  // axis avoids a division by zero when rounding makes that 0.
  glm::vec3 axis = sine2 > 0.0f ? glm::vec3(delta.x, delta.y, delta.z) / std::sqrt(sine2) : glm::vec3(0, 0, 1);
  axis = glm::normalize(axis);
  // At full ramp and dt 0.01 the limit is 0.0942 radians; a smaller remaining angle is taken
  // whole, so the turn does not overshoot.
  const float turned = std::min(angle, dt * kMaxAngularSpeed * ramp);
  return glm::quat(std::cos(turned / 2.0f), axis * std::sin(turned / 2.0f));
}

}  // namespace

RestPoseBehavior::Settings RestPoseBehavior::defaultSettings() {
  Settings s;
  // Positions are relative to the head. The right hand mirrors the left: x changes sign here, and
  // the y and z angles do in the rotations.
  s.restPosController = {glm::vec3(-0.25f, -0.866f, -0.035f), glm::vec3(0.25f, -0.866f, -0.035f)};
  s.restRotController = {glm::quat(glm::vec3(-1.287f, -0.205f, -0.156f)), glm::quat(glm::vec3(-1.287f, 0.205f, 0.156f))};
  // Derived from the controller pose, because a tracked wrist sits elsewhere than a held
  // controller. The left one becomes (-0.33, -0.7985, 0.035).
  s.restPosHandTracking = {s.restPosController[0] + glm::vec3(-0.08f, 0.0675f, 0.07f),
                           s.restPosController[1] + glm::vec3(0.08f, 0.0675f, 0.07f)};
  const float half = glm::half_pi<float>();
  s.restRotHandTracking = {s.restRotController[0] * glm::quat(glm::vec3(half, half, 0.0f)),
                           s.restRotController[1] * glm::quat(glm::vec3(-half, -half, 0.0f))};
  for (auto& bones : s.restBones) {
    for (std::size_t i = 0; i < kBones; ++i)
      bones[i] = glm::quat(kDefaultBones[i][3], kDefaultBones[i][0], kDefaultBones[i][1], kDefaultBones[i][2]);
  }
  return s;
}

RestPoseBehavior::RestPoseBehavior(platform::Clock& clock)
    : clock_(clock), settings_(defaultSettings()), names_(std::make_shared<StringTable>()), registry_(names_) {
  // The event ids made below must exist before buildMachine, which wires the transitions with
  // them.
  deriveRestOffsets();
  transitionToNext_ = registry_.getEventId("TransitionToNext");
  backToActive_ = registry_.getEventId("BackToActive");
  streightIntoRest_ = registry_.getEventId("StreightIntoRest");
  for (const events::EventId id : {transitionToNext_, backToActive_, streightIntoRest_})
    registry_.registerEventDefaultPayload(id);
  for (int side = 0; side < 2; ++side) buildMachine(side);
  for (int side = 0; side < 2; ++side) {
    HandState& hand = hands_[static_cast<std::size_t>(side)];
    // The bones start in the rest pose, so a hand that has only ever had a controller still has
    // valid rotations to blend from.
    hand.outputBoneRotations = hand.targetBoneRotations = hand.inputBoneRotations =
        settings_.restBones[static_cast<std::size_t>(side)];
  }
}

RestPoseBehavior::~RestPoseBehavior() {
  // Instances go before the machines they were created from, the reverse of how buildMachine makes
  // them.
  for (auto& instance : instances_) instance.reset();
  for (auto& machine : machines_) machine.reset();
}

// Builds and starts the machine of one hand. The callbacks capture this and the side, so the
// object must stay at the same address while the machines live.
void RestPoseBehavior::buildMachine(int side) {
  using Strategy = statemachine::CallbackStateStrategy;
  using Update = void (RestPoseBehavior::*)(int, float);
  const auto definition = [this, side](Update onUpdate, bool clearsGap) {
    Strategy::Definition made;
    // Entering a state restarts its clock, which drives the speed ramp and the time limit in
    // isAtTarget. Only Active also clears the time without input, so that its next gap is counted
    // from 0.
    made.onEnter = [this, side, clearsGap](statemachine::IStateMachineInstance&, const events::Event*) {
      HandState& hand = hands_[static_cast<std::size_t>(side)];
      hand.timeInState = 0.0f;
      if (clearsGap) hand.timeWithoutInput = 0.0f;
    };
    made.onUpdate = [this, side, onUpdate](statemachine::IStateMachineInstance&, const Strategy::Seconds& dt, float) {
      (this->*onUpdate)(side, dt.count());
    };
    return made;
  };
  auto machine = Machine::create(names_->getId("RestPoseBehaviorHand" + std::to_string(side)));
  // The order in which the states are added must match kNames in stateName, which looks names up
  // by index.
  auto* active = machine->addState(names_->getId("Active"), definition(&RestPoseBehavior::onActive, true));
  auto* toRest = machine->addState(names_->getId("ActiveToRest"), definition(&RestPoseBehavior::onActiveToRest, false));
  // A hand starts at rest, so it has an output pose before any input arrives.
  auto* rest = machine->addStartingState(names_->getId("Rest"), definition(&RestPoseBehavior::onRest, false));
  auto* toActive =
      machine->addState(names_->getId("RestToActive"), definition(&RestPoseBehavior::onRestToActive, false));
  active->addTransition(transitionToNext_, toRest, 0.0f);
  toRest->addTransition(transitionToNext_, rest, 0.0f);
  rest->addTransition(transitionToNext_, toActive, 0.0f);
  toActive->addTransition(transitionToNext_, active, 0.0f);
  // The shortcuts: a hand with no input to move from skips ActiveToRest, and input that returns
  // early leads to RestToActive. RestToActive itself has no early way out; it finishes its move
  // first.
  active->addTransition(streightIntoRest_, rest, 0.0f);
  active->addTransition(backToActive_, toActive, 0.0f);
  toRest->addTransition(backToActive_, toActive, 0.0f);
  machines_[static_cast<std::size_t>(side)] = machine;
  auto instance = std::make_shared<Instance>(machine);
  instances_[static_cast<std::size_t>(side)] = instance;
  instance->start();
}

void RestPoseBehavior::getSettings(kyxAvatar2RestBehaviorSettings& out) const {
  out.defaultHeadPosition = toHost(settings_.defaultHeadPosition);
  out.defaultHeadRotation = toHost(settings_.defaultHeadRotation);
  out.estimateHeadRotation = settings_.estimateHeadRotation;
  out.estimateHeadPosition = settings_.estimateHeadPosition;
  for (std::size_t side = 0; side < 2; ++side) {
    out.headRelRestPosController[side] = toHost(settings_.restPosController[side]);
    out.restRotController[side] = toHost(settings_.restRotController[side]);
    out.headRelRestPosHandTracking[side] = toHost(settings_.restPosHandTracking[side]);
    out.restRotHandTracking[side] = toHost(settings_.restRotHandTracking[side]);
    for (std::size_t i = 0; i < kBones; ++i) out.restBoneRotations[side][i] = toHost(settings_.restBones[side][i]);
  }
}

void RestPoseBehavior::setSettings(const kyxAvatar2RestBehaviorSettings& in) {
  settings_.defaultHeadPosition = fromHost(in.defaultHeadPosition);
  settings_.defaultHeadRotation = fromHost(in.defaultHeadRotation);
  settings_.estimateHeadRotation = in.estimateHeadRotation != 0;
  settings_.estimateHeadPosition = in.estimateHeadPosition != 0;
  for (std::size_t side = 0; side < 2; ++side) {
    settings_.restPosController[side] = fromHost(in.headRelRestPosController[side]);
    settings_.restRotController[side] = fromHost(in.restRotController[side]);
    settings_.restPosHandTracking[side] = fromHost(in.headRelRestPosHandTracking[side]);
    settings_.restRotHandTracking[side] = fromHost(in.restRotHandTracking[side]);
    for (std::size_t i = 0; i < kBones; ++i) settings_.restBones[side][i] = fromHost(in.restBoneRotations[side][i]);
  }
  // restPose works from the derived offsets, so without this the new rest positions would have no
  // effect.
  deriveRestOffsets();
}

void RestPoseBehavior::deriveRestOffsets() {
  for (std::size_t side = 0; side < 2; ++side) {
    // Taking the neck part out lets restPose rotate the two parts differently. For the left
    // controller default, (-0.25, -0.866, -0.035) minus the neck offset is (-0.25, -0.691,
    // -0.1025).
    controllerRestOffset_[side] = settings_.restPosController[side] - kNeckOffset;
    handTrackingRestOffset_[side] = settings_.restPosHandTracking[side] - kNeckOffset;
  }
}

// Returns the head's facing without pitch or roll. It prefers the direction derived from the right
// axis, which pitch does not disturb, and changes over to the flattened forward axis as roll makes
// the right axis steep.
glm::quat RestPoseBehavior::level(const glm::quat& head) {
  const glm::vec3 right = head * glm::vec3(1, 0, 0);
  // The horizontal perpendicular of the right axis: an unturned head has right (1, 0, 0) and gives
  // (0, 0, -1), which is forward.
  const glm::vec3 f(right.z, 0.0f, -right.x);
  // The squared horizontal length of the right axis: 1 when it is level, 0 when it is vertical.
  const float s = glm::dot(f, f);
  const float root = std::sqrt(s);
  const auto towardsFlatForward = [&] {
    glm::vec3 g = head * glm::vec3(0, 0, -1);
    g.y = 0.0f;
    const float length = glm::length(g);
    // A forward axis that points straight up or down has no horizontal direction, hence the
    // identity.
    return std::pair(length > 0.0f ? glm::quatLookAtRH(g / length, kUp) : glm::quat(1, 0, 0, 0), length);
  };
  // The right axis is within 30 degrees of horizontal, so it is reliable alone.
  if (s >= 0.75f) return glm::quatLookAtRH(f / root, kUp);
  const auto [flat, length] = towardsFlatForward();
  if (s < 0.25f) return flat;
  // Blends between 30 and 60 degrees to avoid a jump. A pure roll of 45 degrees has root 0.707 and
  // length 1, so the right axis counts for 0.707 / 1.707, about 0.41.
  return glm::slerp(flat, glm::quatLookAtRH(f / root, kUp), root / (length + root));
}

void RestPoseBehavior::update(kyxAvatar2InputTrackingState& input, kyxAvatar2HandTrackingState& hands) {
  const std::int64_t now = clock_.now().count();
  // The clock counts nanoseconds. The clamp turns a backward step into 0 and a long pause into at
  // most one second of movement.
  const float dt = std::clamp(static_cast<float>(static_cast<double>(now - lastUpdateTime_) / 1e9), 0.0f, 1.0f);
  lastUpdateTime_ = now;
  // Borrowed for this update only: the state callbacks reach the host's records through these
  // pointers, which are cleared at the end.
  input_ = &input;
  handRecord_ = &hands;
  headTracked_ = input.headsetActive != 0;
  if (headTracked_) {
    lastHeadPosition_ = headPosition_ = fromHost(input.headsetTransform.position);
    lastHeadRotation_ = headRotation_ = fromHost(input.headsetTransform.orientation);
    headEverTracked_ = true;
  } else {
    // Before the headset has ever been tracked there is no last pose to hold, so the configured
    // one stands in.
    if (!headEverTracked_) {
      lastHeadPosition_ = headPosition_ = settings_.defaultHeadPosition;
      lastHeadRotation_ = headRotation_ = settings_.defaultHeadRotation;
    }
    if (settings_.estimateHeadRotation) {
      // Levelling a rotation that is already level gives the same facing, so repeating this during
      // a long loss does not make the head drift.
      levelHeadRotation_ = level(headRotation_);
      headRotation_ = levelHeadRotation_;
      input.headsetTransform.orientation = toHost(headRotation_);
    }
    if (settings_.estimateHeadPosition) {
      // Stays over the last tracked spot but takes the default height, so a headset put down on a
      // table does not pull the body down with it.
      headPosition_ = glm::vec3(lastHeadPosition_.x, settings_.defaultHeadPosition.y, lastHeadPosition_.z);
      input.headsetTransform.position = toHost(headPosition_);
    }
  }
  for (auto& instance : instances_) instance->update(dt);
  // Comes after both hands have updated, so a state's callback has finished before its own event
  // is delivered.
  queue_.dispatchPending();
  // Reports the head as tracked in every case, including when its pose was estimated above.
  input.headsetActive = 1;
  input_ = nullptr;
  handRecord_ = nullptr;
}

const char* RestPoseBehavior::stateName(int side) const {
  const auto* state = instances_[static_cast<std::size_t>(side)]->algorithm().currentState();
  if (state == nullptr) return "";
  static constexpr const char* kNames[] = {"Active", "ActiveToRest", "Rest", "RestToActive"};
  const auto& states = machines_[static_cast<std::size_t>(side)]->states();
  // Finds the current state by address, then uses its index for the name.
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].get() == state) return kNames[i];
  return "";
}

void RestPoseBehavior::sendEvent(statemachine::IStateMachineInstance& instance, events::EventId id) {
  // The queue needs shared ownership of the handler to form a weak pointer, but callbacks pass
  // only a reference; the address finds the matching shared pointer.
  const auto found = std::find_if(instances_.begin(), instances_.end(),
                                  [&](const auto& held) { return held.get() == &instance; });
  events::Event event = registry_.newEvent(id);
  if (found == instances_.end()) {
    KYX_LOG_AS(logger::Level::Critical, "RestPose", "Unable to find state machine instance");
    return;
  }
  // Held weakly, so a pending event does not keep an instance alive.
  queue_.push(std::weak_ptr<events::IEventHandler>(*found), std::move(event));
}

void RestPoseBehavior::readInput(int side) {
  const auto s = static_cast<std::size_t>(side);
  HandState& hand = hands_[s];
  // Hand tracking wins when both sources are active for the same hand.
  if (handRecord_->isTracked[s]) {
    hand.hasInput = true;
    hand.inputSource = hand.outputSource = RestPoseInputSource::HandTracking;
    hand.inputPosition = fromHost(handRecord_->wristTransforms[s].position);
    hand.inputRotation = fromHost(handRecord_->wristTransforms[s].orientation);
    for (std::size_t i = 0; i < kBones; ++i) hand.inputBoneRotations[i] = fromHost(handRecord_->boneRotations[s][i]);
  } else if (input_->controllerActive[s]) {
    // Controllers bring no finger data, so the input bones keep their last tracked or initial
    // values.
    hand.hasInput = true;
    hand.inputSource = hand.outputSource = RestPoseInputSource::Controller;
    hand.inputPosition = fromHost(input_->controllerTransforms[s].position);
    hand.inputRotation = fromHost(input_->controllerTransforms[s].orientation);
  } else {
    // The input pose and inputSource are left as they were: the states use them as the last known
    // input. The output takes the other hand's form so that both hands are written the same way.
    // Side 0 runs first and so sees side 1's source from the previous update.
    hand.hasInput = false;
    hand.outputSource = hands_[1 - s].outputSource;
  }
}

void RestPoseBehavior::writeOutput(int side) {
  const auto s = static_cast<std::size_t>(side);
  const HandState& hand = hands_[s];
  if (hand.outputSource == RestPoseInputSource::HandTracking) {
    for (std::size_t i = 0; i < kBones; ++i) handRecord_->boneRotations[s][i] = toHost(hand.outputBoneRotations[i]);
    // The filled-in pose is marked as tracked, and with high confidence, so consumers of the
    // record treat it like real input.
    handRecord_->isTracked[s] = 1;
    handRecord_->isHighConfidence[s] = 1;
    handRecord_->wristTransforms[s] = hostTransform(hand.outputPosition, hand.outputRotation);
    return;
  }
  input_->controllerActive[s] = 1;
  input_->controllerTransforms[s] = hostTransform(hand.outputPosition, hand.outputRotation);
}

void RestPoseBehavior::restPose(int side, glm::vec3& position, glm::quat& rotation, Bones& bones) const {
  const auto s = static_cast<std::size_t>(side);
  const bool handTracking = hands_[s].outputSource == RestPoseInputSource::HandTracking;
  const glm::vec3& offset = handTracking ? handTrackingRestOffset_[s] : controllerRestOffset_[s];
  const glm::quat& restRotation = handTracking ? settings_.restRotHandTracking[s] : settings_.restRotController[s];
  // The neck follows the full head rotation, but the hands hang from it by the level one, so
  // nodding does not swing them. With a level head the neck parts cancel, and the result is the
  // head position plus the rotated rest position.
  position = headPosition_ + headRotation_ * kNeckOffset + levelHeadRotation_ * offset;
  const glm::quat product = levelHeadRotation_ * restRotation;
  // The host's settings may hold rotations that are not unit length; a zero one becomes the
  // identity.
  const float length = glm::length(product);
  rotation = length > 0.0f ? product / length : glm::quat(1, 0, 0, 0);
  bones = settings_.restBones[s];
}

// Moves position, wrist and bones at limited speeds, eased in by the time spent in the state.
void RestPoseBehavior::moveTowardsTarget(HandState& hand, float dt) const {
  // Grows with the square of the time: 0 on the first update of a state, 0.25 after 0.15 s, which
  // allows 0.625 m/s, and 1 from 0.3 s on.
  const float ramp = std::pow(std::min(hand.timeInState / kRampSeconds, 1.0f), 2.0f);
  const glm::vec3 towards = hand.targetPosition - hand.outputPosition;
  const float distance = glm::length(towards);
  // The threshold keeps the division away from zero, and the minimum keeps the hand from passing
  // its target.
  if (distance >= 5e-5f) hand.outputPosition += towards / distance * std::min(distance, dt * kMaxSpeed * ramp);
  hand.outputRotation = hand.outputRotation * step(hand.outputRotation, hand.targetRotation, dt, ramp);
  for (std::size_t i = 0; i < kBones; ++i) {
    hand.outputBoneRotations[i] =
        hand.outputBoneRotations[i] * step(hand.outputBoneRotations[i], hand.targetBoneRotations[i], dt, ramp);
  }
}

bool RestPoseBehavior::isAtTarget(const HandState& hand) const {
  if (hand.timeInState >= kAtTargetSeconds) return true;
  const glm::vec3 apart = hand.targetPosition - hand.outputPosition;
  // The distance is compared squared: 1e-4 is 1 cm.
  if (glm::dot(apart, apart) > 1e-4f || angleBetween(hand.outputRotation, hand.targetRotation) > 0.001f) return false;
  // Bones are written only for hand tracking, so they must not hold up a controller's arrival.
  if (hand.outputSource != RestPoseInputSource::HandTracking) return true;
  for (std::size_t i = 0; i < kBones; ++i) {
    if (angleBetween(hand.outputBoneRotations[i], hand.targetBoneRotations[i]) > 0.001f) return false;
  }
  return true;
}

namespace {
// During a gap the input fields still hold the last known pose, which then becomes the target.
void targetInput(RestPoseBehavior::HandState& hand) {
  hand.targetPosition = hand.inputPosition;
  hand.targetRotation = hand.inputRotation;
  hand.targetBoneRotations = hand.inputBoneRotations;
}
// Jumps to the target with no speed limit; used where the two are already meant to coincide.
void outputTarget(RestPoseBehavior::HandState& hand) {
  hand.outputPosition = hand.targetPosition;
  hand.outputRotation = hand.targetRotation;
  hand.outputBoneRotations = hand.targetBoneRotations;
}
}  // namespace

// Leaves live input untouched and bridges short gaps with the last pose. Only a longer gap or the
// loss of the head starts the way to rest.
void RestPoseBehavior::onActive(int side, float dt) {
  HandState& hand = hands_[static_cast<std::size_t>(side)];
  Instance& instance = *instances_[static_cast<std::size_t>(side)];
  readInput(side);
  targetInput(hand);
  // Without a tracked head the hand goes to rest even if it has input itself. Copying the input to
  // the output first makes the movement start where the hand was last seen.
  if (!headTracked_) {
    if (hand.inputSource == RestPoseInputSource::None) {
      sendEvent(instance, streightIntoRest_);
    } else {
      outputTarget(hand);
      sendEvent(instance, transitionToNext_);
    }
    return;
  }
  if (hand.hasInput) {
    // Input has returned after a gap. The hand may be far from the held pose, so it starts gliding
    // there and RestToActive carries on.
    if (hand.timeWithoutInput > 0.0f) {
      moveTowardsTarget(hand, dt);
      writeOutput(side);
      sendEvent(instance, backToActive_);
    } else {
      hand.timeWithoutInput = 0.0f;
      // No writeOutput here: the host's record already holds the live pose.
      hand.timeInState += dt;
    }
    return;
  }
  // The first update of a gap freezes the output at the last input; later ones keep writing it.
  if (hand.timeWithoutInput == 0.0f && hand.inputSource != RestPoseInputSource::None) outputTarget(hand);
  // The gap is tested before it grows: at dt 0.125 the updates see 0, 0.125, 0.25 and 0.375, so
  // the fourth one leaves. Requiring over a second in the state keeps flickering input from
  // sending the hand back and forth.
  if (hand.timeWithoutInput > 0.3f && hand.timeInState > 1.0f)
    sendEvent(instance, hand.inputSource == RestPoseInputSource::None ? streightIntoRest_ : transitionToNext_);
  writeOutput(side);
  hand.timeWithoutInput += dt;
  hand.timeInState += dt;
}

void RestPoseBehavior::onActiveToRest(int side, float dt) {
  HandState& hand = hands_[static_cast<std::size_t>(side)];
  readInput(side);
  // Must come before restPose, which places the hand with this rotation.
  levelHeadRotation_ = level(headRotation_);
  // Computed anew on each update, so the target follows the head while the hand is still moving.
  restPose(side, hand.targetPosition, hand.targetRotation, hand.targetBoneRotations);
  moveTowardsTarget(hand, dt);
  writeOutput(side);
  hand.timeInState += dt;
  Instance& instance = *instances_[static_cast<std::size_t>(side)];
  if (headTrackedWithInput(hand)) {
    sendEvent(instance, backToActive_);
  } else if (isAtTarget(hand)) {
    sendEvent(instance, transitionToNext_);
  }
}

void RestPoseBehavior::onRest(int side, float dt) {
  HandState& hand = hands_[static_cast<std::size_t>(side)];
  readInput(side);
  if (headTrackedWithInput(hand)) sendEvent(*instances_[static_cast<std::size_t>(side)], transitionToNext_);
  levelHeadRotation_ = level(headRotation_);
  // Written straight to the output, so a resting hand follows the head without lag, and
  // RestToActive later starts from this pose.
  restPose(side, hand.outputPosition, hand.outputRotation, hand.outputBoneRotations);
  writeOutput(side);
  hand.timeInState += dt;
}

void RestPoseBehavior::onRestToActive(int side, float dt) {
  HandState& hand = hands_[static_cast<std::size_t>(side)];
  readInput(side);
  targetInput(hand);
  // Arrival is checked before moving. If the input is lost on the way, the target stays at its
  // last pose and the move still completes, after which Active deals with the gap.
  if (isAtTarget(hand)) {
    sendEvent(*instances_[static_cast<std::size_t>(side)], transitionToNext_);
    // Closes the small remainder, so the switch to live input shows no step. After the time limit
    // it covers whatever distance is left.
    outputTarget(hand);
  } else {
    moveTowardsTarget(hand, dt);
  }
  writeOutput(side);
  hand.timeInState += dt;
}

}  // namespace tracking
